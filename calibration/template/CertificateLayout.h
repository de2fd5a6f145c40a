// What the certificate template shows: its texts, the empty cells that the
// program fills (with their borders), merged cells, row heights and column
// widths. The cells the program writes are those of the certificate's cell
// map (D2, H6, K6, D11, D14, D17, D19, D30 and the result rows 13 to 15,
// 24 to 27, 45 to 47 and 56 to 59 in G, H, J, K and M).
#pragma once

#include "TemplateStyles.h"

#include <QList>
#include <QMap>
#include <QString>

struct TLayoutCell {
    QString address;
    QString text; // empty: a styled cell without content
    TTemplateStyle style;
};

struct TCertificateLayout {
    QList<TLayoutCell> cells;
    QStringList merges;         // "A1:M1"
    QMap<int, double> rowHeights; // points
    QList<double> columnWidths; // A to M, in characters
    int pageBreakAfterRow = 0;
    int lastRow = 0;
};

TCertificateLayout CertificateLayout();
