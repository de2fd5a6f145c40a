/*
 * Formats certificate numbers by rounding decimal digits rather than binary doubles, and compares
 * two written values. DigitsOf spells out |value| in decimal with 41 significant digits. RoundTo
 * rounds that digit string half away from zero. CertificateNumberText or ExponentText then lays
 * the digits out as fixed or exponent text, and Signed adds the locale's minus sign unless every
 * digit is zero. NumberOfText, DifferenceBetween and PassMark read field texts back and give the
 * pass or fail mark.
 */
#include "CertificateNumbers.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int SignificantDigits = 5;

// The decimal digits of |value|, exact to far more places than any
// rounding here looks at: |value| = d0.d1d2... × 10^exponent.
struct TDecimalDigits {
    QByteArray digits;
    int exponent = 0;
};

TDecimalDigits DigitsOf(double value)
{
    char text[64];
    // "%.40e" yields one digit, the point, 40 digits, "e" and a signed exponent. So 1309.1234
    // gives digits "13091234..." and exponent 3. Rounding then works on the double's exact decimal
    // expansion.
    std::snprintf(text, sizeof text, "%.40e", std::fabs(value));
    const QByteArray all(text);
    const qsizetype e = all.indexOf('e');
    TDecimalDigits d;
    // The leading digit and the 40 after the point are joined, skipping the decimal point at index
    // 1.
    d.digits = all.left(1) + all.mid(2, e - 2);
    d.exponent = all.mid(e + 1).toInt();
    return d;
}

// Keeps the first `kept` digits, rounding half away from zero on the next
// one; a carry out of the first digit raises the exponent.
void RoundTo(TDecimalDigits &d, int kept)
{
    // A negative count means the value lies below half of the last place kept. For example, 0.0004
    // at two decimals keeps -1 digits and becomes "0".
    if (kept < 0) {
        d.digits = "0";
        return;
    }
    const bool up = kept < d.digits.size() && d.digits.at(kept) >= '5';
    d.digits.truncate(kept);
    // With kept 0, 0.006 at two decimals truncates to nothing but rounds up. The loop does not
    // run, "1" is prepended and the exponent goes from -3 to -2, giving 0.01.
    if (up) {
        int i = kept - 1;
        while (i >= 0 && d.digits.at(i) == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend('1');
            ++d.exponent;
        }
    }
    // With kept 0 and a next digit below 5, nothing is left; "0" stands for the rounded zero.
    if (d.digits.isEmpty())
        d.digits = "0";
}

QString Signed(bool negative, const QString &magnitude, const QLocale &locale)
{
    // Only digits count: points, "E" and signs are skipped. So -0.001 at two decimals prints
    // "0.00", not "-0.00".
    const bool zero = std::all_of(magnitude.begin(), magnitude.end(), [](QChar c) { return !c.isDigit() || c == u'0'; });
    return negative && !zero ? locale.negativeSign() + magnitude : magnitude;
}

QString ExponentText(double value, const QLocale &locale)
{
    TDecimalDigits d = DigitsOf(value);
    RoundTo(d, SignificantDigits);
    // The carry case can leave six digits ("100000"), which truncation cuts back to five. Shorter
    // strings are padded with zeros.
    d.digits = d.digits.leftJustified(SignificantDigits, '0', true);
    const QString mantissa = QLatin1String(d.digits.left(1)) + locale.decimalPoint() + QLatin1String(d.digits.mid(1));
    // The exponent always has a sign and at least two digits: 123456 gives "1.2346E+05".
    const QString exponent = QStringLiteral("E%1%2")
                                 .arg(d.exponent < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                                 .arg(std::abs(d.exponent), 2, 10, QLatin1Char('0'));
    return Signed(value < 0, mantissa + exponent, locale);
}

} // namespace

QString CertificateNumberText(double value, int decimals, const QLocale &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    TDecimalDigits d = DigitsOf(value);
    if (value == 0)
        d.exponent = 0;
    // exponent+1 is the number of digits before the point; six or more go straight to exponent
    // form.
    if (d.exponent + 1 > SignificantDigits)
        return ExponentText(value, locale);
    // The last digit kept is the fifth significant one or the last decimal,
    // whichever comes first.
    const int decimalsKept = std::min(decimals, SignificantDigits - (d.exponent + 1));
    // Take 1309.1234 with two decimals. The exponent is 3, so decimalsKept is min(2, 1) = 1 and
    // kept is 5, giving "13091", which prints as "1309.10".
    RoundTo(d, d.exponent + 1 + decimalsKept);
    // A carry can add a place: 99999.6 at zero decimals rounds to "100000" with exponent 5.
    // ExponentText then rounds the original value again, giving "1.0000E+05".
    if (d.exponent + 1 > SignificantDigits)
        return ExponentText(value, locale);

    QByteArray whole, fraction;
    if (d.exponent >= 0) {
        whole = d.digits.left(d.exponent + 1).leftJustified(d.exponent + 1, '0');
        fraction = d.digits.mid(d.exponent + 1);
    } else {
        whole = "0";
        fraction = QByteArray(-d.exponent - 1, '0') + d.digits;
    }
    // Pads to the requested decimals and truncates anything longer. 0.0004 at two decimals has the
    // fraction "0000", cut to "00".
    fraction = fraction.leftJustified(decimals, '0', true);
    QString text = QLatin1String(whole);
    if (decimals > 0)
        text += locale.decimalPoint() + QLatin1String(fraction);
    return Signed(value < 0, text, locale);
}

std::optional<double> NumberOfText(const QString &text, const QLocale &locale)
{
    QLocale reader = locale;
    // With group separators rejected, "1,309.5" in an English locale is no number, rather than
    // 1309.5. Non-finite results also count as no number.
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

float DifferenceBetween(const QString &c1, const QString &c2, const QLocale &locale)
{
    const std::optional<double> a = NumberOfText(c1, locale);
    const std::optional<double> b = NumberOfText(c2, locale);
    if (!a || !b)
        return 0;
    // Each value is narrowed to float first, then subtracted in double, and the distance is
    // narrowed once more.
    const float single1 = static_cast<float>(*a);
    const float single2 = static_cast<float>(*b);
    return static_cast<float>(std::fabs(static_cast<double>(single1) - static_cast<double>(single2)));
}

QString PassMark(float difference, double tolerance)
{
    // The float difference widens exactly to double, so only the tolerance keeps its full
    // precision.
    return static_cast<double>(difference) <= tolerance ? QStringLiteral("P") : QStringLiteral("F");
}
