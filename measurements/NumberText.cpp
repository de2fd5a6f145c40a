/*
 * Turns a long double into plain decimal text without scientific notation. The value is printed in
 * scientific form rounded to NumberTextDigits significant digits, the mantissa's digits are
 * collected without the point, and trailing zeros are dropped. The exponent then decides where the
 * locale's decimal separator falls, or how many zeros to add before or after the digits.
 * Infinities and NaN skip all this and go to QString::number.
 */
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QString NumberText(long double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString::number(static_cast<double>(value));

    // Round to 15 significant digits first; the digits and the exponent then
    // say where the separator goes.
    char scientific[64];
    // 1234.5 prints as "1.23450000000000e+03"; digits become "12345" and the exponent is 3.
    std::snprintf(scientific, sizeof scientific, "%.*Le", NumberTextDigits - 1, value);
    const char *text = scientific;
    const bool negative = *text == '-';
    if (negative)
        ++text;
    QByteArray digits;
    for (; *text && *text != 'e'; ++text)
        if (*text != '.')
            digits.append(*text);
    const int exponent = *text == 'e' ? std::atoi(text + 1) : 0;
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    // Zero, negative zero included, leaves the single digit "0" and returns it without a sign.
    if (digits == "0")
        return QStringLiteral("0");

    // digits d0 d1 d2 ... stand for d0.d1d2... x 10^exponent
    QByteArray integer;
    QByteArray fraction;
    // For 0.05, digits "5" and exponent -2 give fraction "05", so the text is 0.05. For digits
    // "12" and exponent 3, the else-if branch pads the integer to 1200.
    if (exponent < 0) {
        integer = "0";
        fraction = QByteArray(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        integer = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        integer = digits.left(exponent + 1);
        fraction = digits.mid(exponent + 1);
    }
    QString result = negative ? QStringLiteral("-") : QString();
    result += QString::fromLatin1(integer);
    if (!fraction.isEmpty())
        result += locale.decimalPoint() + QString::fromLatin1(fraction);
    return result;
}
