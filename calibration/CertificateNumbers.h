// The numbers of a certificate: their texts, and the pass or fail mark that
// compares two of them.
#pragma once

#include <QLocale>
#include <QString>

// Five significant digits, then `decimals` decimals in fixed-point form:
// digits past the fifth significant one show as zeros (1309.1234 with two
// decimals is "1309.10"). One rounding, half away from zero, at whichever
// comes first. Over five digits before the decimal point: exponent form with
// five significant digits ("1.2346E+05"). The locale gives the decimal
// separator and the minus sign; there is no digit grouping.
QString CertificateNumberText(double value, int decimals, const QLocale &locale);

// A cell's text as a number, the way a technician's spreadsheet reads it:
// the locale's decimal separator, no digit grouping. nullopt when it is no
// number.
std::optional<double> NumberOfText(const QString &text, const QLocale &locale);

// How far apart two written values are, at the precision the certificate
// has always compared them: each text as a number rounded to single
// precision, their distance rounded to single precision again. 0 when
// either text is no number.
float DifferenceBetween(const QString &c1, const QString &c2, const QLocale &locale);

// "P" when the difference is within the tolerance (compared at full
// precision), "F" otherwise.
QString PassMark(float difference, double tolerance);
