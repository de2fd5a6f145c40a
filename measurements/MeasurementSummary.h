// The summary of one measurement: forty key=value rows, keys all different.
#pragma once

#include "PeltaTypes.h"

#include <QList>
#include <QLocale>
#include <QString>

inline const QString OutOfRangeText = QStringLiteral("-out of range-");

struct TSummaryRow {
    QString key; // the text before the first "="
    QString value;
    bool operator==(const TSummaryRow &) const = default;
};

QList<TSummaryRow> SummaryRows(const TMeasurement &measurement, const QLocale &locale);

// "key=value", the row as one line of text.
QString SummaryLine(const TSummaryRow &row);
