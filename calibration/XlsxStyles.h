// The styles part of a workbook, extended only by what written cells need:
// a cell keeps its look (font, borders, alignment) and gets the number
// format that shows its decimals.
#pragma once

#include "XmlParts.h"

#include <QByteArray>
#include <QString>

class TXlsxStyles {
public:
    TXlsxStyles(const QByteArray &xml, const QString &origin, const QString &part);

    QByteArray Xml() { return SavePart(FDocument); }
    bool Changed() const { return FChanged; }

    // The index of a cell format like `style` but with the number format
    // `formatCode` ("0.00"); an existing one is reused, else one is added.
    int WithNumberFormat(int style, const QString &formatCode);

private:
    QByteArray N(const char *local) const { return Named(FPrefix, local); }
    int NumberFormatId(const QString &formatCode);

    QString FOrigin, FPrefix;
    pugi::xml_document FDocument;
    bool FChanged = false;
};
