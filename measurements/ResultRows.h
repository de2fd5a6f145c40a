// The forty result rows of a measurement, in display order: label, value
// text and, for computed quantities, the number itself. The summary list
// adds "=" to the labels; the workbook writes the numbers as number cells.
#pragma once

#include "DerivedResults.h"

#include <QList>
#include <QLocale>
#include <QString>

inline constexpr int ResultRowCount = 40;

struct TResultRow {
    QString label; // without "="
    QString text;  // the value as the summary shows it; empty when withheld
    bool isNumber = false;
    long double number = 0;
    int decimals = 0; // decimals a workbook shows of the number
    // A conductivity or resistivity of an out-of-range measurement: the
    // number is withheld, and the summary names the row by outOfRangeLabel.
    bool withheld = false;
    QString outOfRangeLabel;
};

QString ConductivityLabel(TUnitSystem units);
QString ResistivityLabel(TUnitSystem units);
// Word Warning, a blank and the warning's name in double quotes.
QString WarningLabel(const QString &name);
// The name of a needle type; a type without a name shows its number.
QString NeedleTypeText(uint8_t needleType);

QList<TResultRow> ResultRows(const TMeasurement &measurement, const QLocale &locale);
