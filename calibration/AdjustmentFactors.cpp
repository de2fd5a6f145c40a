/*
 * Converts between the instrument's service record and the editable factor texts. A constant
 * table, ordered like TFactor, gives each factor its key, caption, default text, fallback and
 * largest value, and a second table pairs each calibration point with its value and counts
 * factors. ShowServiceSettings, SetDefaultFactors and ServiceSettingsToWrite fill or read a
 * TFactorTexts through these tables. ReadFactor is the single path from text to field value, and
 * FactorValue and SetFactorValue are the single path to the record's fields. Values that do not
 * fit throw before anything is returned.
 */
#include "AdjustmentFactors.h"

#include "ClockSetting.h"
#include "DateTimeText.h"

namespace {

// Largest value of a 32-bit record field; the heater fields take Max16.
constexpr uint32_t Max32 = 4294967295u;
constexpr uint32_t Max16 = 65535u;

// InfoOf indexes this array by the enum value, so the rows must stay in TFactor order; a row moved
// or added out of order makes every look-up return the wrong factor's limits.
constexpr std::array<TFactorInfo, FactorCount> Table{{
    {TFactor::SerialNumber, "serial_number", "Serial number", "0", 0, Max32},
    {TFactor::RLow, "r_low", "R low (x 0.001 ohm)", "886930", 882200, Max32},
    {TFactor::RCountsLow, "r_counts_low", "R low (counts)", "800000", 0, Max32},
    {TFactor::RHigh, "r_high", "R high (x 0.001 ohm)", "1299300", 1309000, Max32},
    {TFactor::RCountsHigh, "r_counts_high", "R high (counts)", "16000000", 32767, Max32},
    {TFactor::ILow, "i_low", "I low (x 0.01 mA)", "0", 0, Max32},
    {TFactor::ICountsLow, "i_counts_low", "I low (counts)", "8388607", 0, Max32},
    {TFactor::IHigh, "i_high", "I high (x 0.01 mA)", "40000", 4000, Max32},
    {TFactor::ICountsHigh, "i_counts_high", "I high (counts)", "11000000", 32767, Max32},
    {TFactor::ULow, "u_low", "U low (mV)", "1000", 0, Max16},
    {TFactor::UCountsLow, "u_counts_low", "U low (counts)", "100", 0, Max16},
    {TFactor::UHigh, "u_high", "U high (mV)", "4000", 4500, Max16},
    {TFactor::UCountsHigh, "u_counts_high", "U high (counts)", "400", 32767, Max16},
}};

// The value and counts factors of one calibration point, indexed by TCalPoint.
struct TPointFields {
    TFactor value, counts;
};
constexpr TPointFields Points[CalPointCount] = {
    {TFactor::RLow, TFactor::RCountsLow},   {TFactor::RHigh, TFactor::RCountsHigh},
    {TFactor::ILow, TFactor::ICountsLow},   {TFactor::IHigh, TFactor::ICountsHigh},
    {TFactor::ULow, TFactor::UCountsLow},   {TFactor::UHigh, TFactor::UCountsHigh},
};

// The whole text as a decimal integer, blanks around it allowed. A number
// too large even for 64 bits is still an integer: it is out of range, not
// replaced by the fallback.
enum class TParsed { NotInteger, Value, TooLarge };
// Scanning continues after an overflow, so "99999999999999999999x" is still NotInteger rather than
// TooLarge. A lone sign or an all-blank text gives NotInteger. "-0" gives Value 0.
TParsed ParseInteger(const QString &text, qint64 &value)
{
    const QString t = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < t.size() && (t[at] == u'+' || t[at] == u'-'))
        negative = t[at++] == u'-';
    if (at == t.size())
        return TParsed::NotInteger;
    value = 0;
    bool tooLarge = false;
    for (; at < t.size(); ++at) {
        const char16_t c = t[at].unicode();
        if (c < u'0' || c > u'9')
            return TParsed::NotInteger;
        // The test keeps value * 10 + 9 within INT64_MAX. Once it fails, the digits are no longer
        // accumulated, and value is left holding the digits read so far.
        if (value > (INT64_MAX - 9) / 10)
            tooLarge = true;
        else
            value = value * 10 + (c - u'0');
    }
    if (tooLarge)
        return TParsed::TooLarge;
    if (negative)
        value = -value;
    return TParsed::Value;
}

// The three outcomes of ParseInteger map as follows: not an integer gives the table's fallback,
// and too large or outside 0..maximum throws. For example, "-5" for r_low throws "r_low=-5: value
// out of range.", and "abc" for r_high returns 1309000.
uint32_t ReadFactor(const TFactorTexts &texts, TFactor factor)
{
    const TFactorInfo &info = InfoOf(factor);
    qint64 value = 0;
    switch (ParseInteger(texts[factor], value)) {
    case TParsed::NotInteger:
        return info.fallback;
    case TParsed::TooLarge:
        throw EFactorRangeError(factor, texts[factor].trimmed());
    case TParsed::Value:
        break;
    }
    // Negative numbers parse as Value and are rejected here, so no negative value reaches the
    // unsigned cast.
    if (value < 0 || value > info.maximum)
        throw EFactorRangeError(factor, texts[factor].trimmed());
    return static_cast<uint32_t>(value);
}

// Midnight is used so that the text carries only the date, as for the dates written by MidnightOf.
QString DateText(QDate date, const QLocale &locale)
{
    return CalibrationDateText(QDateTime(date, QTime(0, 0)), locale);
}

// Zero-initialising leaves hours, minutes and seconds at 0. Only the spare byte is carried over
// from the caller's record.
TPeltaTimeDate MidnightOf(QDate date, uint8_t spare)
{
    TPeltaTimeDate record{};
    record.date = static_cast<uint8_t>(date.day());
    record.month = static_cast<uint8_t>(date.month());
    record.year = static_cast<uint16_t>(date.year());
    record.dummy_byte = spare;
    return record;
}

} // namespace

const std::array<TFactorInfo, FactorCount> &FactorTable() { return Table; }

const TFactorInfo &InfoOf(TFactor factor) { return Table[static_cast<size_t>(factor)]; }

// Linear search with exact, case-sensitive comparison against the keys; an unknown key gives
// nullopt.
std::optional<TFactor> FactorOfKey(const QString &key)
{
    for (const TFactorInfo &info : Table)
        if (key == QLatin1String(info.key))
            return info.factor;
    return std::nullopt;
}

TFactor ValueFactorOf(TCalPoint point) { return Points[static_cast<int>(point)].value; }

TFactor CountsFactorOf(TCalPoint point) { return Points[static_cast<int>(point)].counts; }

// The message names the factor by its key, so a caller that wants the page caption builds its own
// text with RangeMessage.
EFactorRangeError::EFactorRangeError(TFactor factor, const QString &text)
    : std::runtime_error(RangeMessage(QLatin1String(InfoOf(factor).key), text).toStdString())
    , FFactor(factor)
    , FText(text)
{
}

QString RangeMessage(const QString &name, const QString &text)
{
    return name + u'=' + text + QStringLiteral(": value out of range.");
}

// Only reached for a value outside the enum, which yields 0.
uint32_t FactorValue(const TServiceSettings &s, TFactor factor)
{
    const TCalibrationData &cd = s.cd;
    switch (factor) {
    case TFactor::SerialNumber: return s.serialnum;
    case TFactor::RLow: return cd.resistance.r_low;
    case TFactor::RCountsLow: return cd.resistance.adc_low;
    case TFactor::RHigh: return cd.resistance.r_high;
    case TFactor::RCountsHigh: return cd.resistance.adc_high;
    case TFactor::ILow: return cd.current.i_low;
    case TFactor::ICountsLow: return cd.current.adc_low;
    case TFactor::IHigh: return cd.current.i_high;
    case TFactor::ICountsHigh: return cd.current.adc_high;
    case TFactor::ULow: return cd.heater.v_low;
    case TFactor::UCountsLow: return cd.heater.pwm_low;
    case TFactor::UHigh: return cd.heater.v_high;
    case TFactor::UCountsHigh: return cd.heater.pwm_high;
    }
    return 0;
}

void SetFactorValue(TServiceSettings &s, TFactor factor, uint32_t value)
{
    TCalibrationData &cd = s.cd;
    // No truncation happens: ReadFactor has already limited these four factors to Max16 before
    // this is called.
    const auto narrow = static_cast<uint16_t>(value); // the heater fields; checked against 65535 before
    switch (factor) {
    case TFactor::SerialNumber: s.serialnum = value; break;
    case TFactor::RLow: cd.resistance.r_low = value; break;
    case TFactor::RCountsLow: cd.resistance.adc_low = value; break;
    case TFactor::RHigh: cd.resistance.r_high = value; break;
    case TFactor::RCountsHigh: cd.resistance.adc_high = value; break;
    case TFactor::ILow: cd.current.i_low = value; break;
    case TFactor::ICountsLow: cd.current.adc_low = value; break;
    case TFactor::IHigh: cd.current.i_high = value; break;
    case TFactor::ICountsHigh: cd.current.adc_high = value; break;
    case TFactor::ULow: cd.heater.v_low = narrow; break;
    case TFactor::UCountsLow: cd.heater.pwm_low = narrow; break;
    case TFactor::UHigh: cd.heater.v_high = narrow; break;
    case TFactor::UCountsHigh: cd.heater.pwm_high = narrow; break;
    }
}

// The QDate is built first but is only used after the checks. The year test also rejects years
// that QDate would accept.
std::optional<QDateTime> CalibrationDateTime(const TPeltaTimeDate &v)
{
    const QDate date(v.year, v.month, v.date);
    if (v.year < 1 || v.year > 9999 || !date.isValid() || !QTime::isValid(v.hours, v.minutes, v.seconds, 0))
        return std::nullopt;
    return QDateTime(date, QTime(v.hours, v.minutes, v.seconds));
}

QString CalibrationDateText(const QDateTime &value, const QLocale &locale)
{
    return DateTimeText(DateTimeOfPeltaTimeDate(PeltaTimeDateOf(value)), locale);
}

QDate NextCalibrationDate(QDate today) { return today.addMonths(12); }

// All thirteen number texts are written before any date check. A bad last date throws before
// either date text is changed, and a bad next date throws after the last-date text is set.
void ShowServiceSettings(TFactorTexts &texts, const TServiceSettings &settings, const QLocale &locale)
{
    for (const TFactorInfo &info : Table)
        texts[info.factor] = QString::number(FactorValue(settings, info.factor));
    const std::optional<QDateTime> last = CalibrationDateTime(settings.cd.last_c_date);
    if (!last)
        throw EInvalidCalibrationDate(InvalidLastCalibrationMessage.toStdString());
    texts.lastCalibration = CalibrationDateText(*last, locale);
    const std::optional<QDateTime> next = CalibrationDateTime(settings.cd.next_c_date);
    if (!next)
        throw EInvalidCalibrationDate(InvalidNextCalibrationMessage.toStdString());
    texts.nextCalibration = CalibrationDateText(*next, locale);
}

// Each reference text takes the value text just set from the defaults, so Put with untouched texts
// writes exactly the default values.
void SetDefaultFactors(TFactorTexts &texts, QDate today, const QLocale &locale)
{
    for (const TFactorInfo &info : Table)
        texts[info.factor] = QLatin1String(info.defaultText);
    texts.lastCalibration = DateText(today, locale);
    texts.nextCalibration = DateText(NextCalibrationDate(today), locale);
    for (int p = 0; p < CalPointCount; ++p)
        texts[static_cast<TCalPoint>(p)] = texts[ValueFactorOf(static_cast<TCalPoint>(p))];
}

// Texts are modified in place. A reference text replaces its value text before that value is read,
// so a range error part-way leaves the earlier points' copies in the texts. The serial number is
// read first, so a bad serial throws before any copy is made.
TServiceSettings ServiceSettingsToWrite(TFactorTexts &texts, QDate today, const QLocale &locale,
                                        const TServiceSettings &base)
{
    TServiceSettings record = base;
    record.serialnum = ReadFactor(texts, TFactor::SerialNumber);
    for (int p = 0; p < CalPointCount; ++p) {
        const auto point = static_cast<TCalPoint>(p);
        if (!texts[point].isEmpty())
            texts[ValueFactorOf(point)] = texts[point];
        // Value then counts: for a point whose value fails, its counts text is not read.
        SetFactorValue(record, ValueFactorOf(point), ReadFactor(texts, ValueFactorOf(point)));
        SetFactorValue(record, CountsFactorOf(point), ReadFactor(texts, CountsFactorOf(point)));
    }
    // The dates are taken as dates, not read back from their texts: a short
    // date format with a two-digit year would not survive the round trip.
    const QDate next = NextCalibrationDate(today);
    texts.lastCalibration = DateText(today, locale);
    texts.nextCalibration = DateText(next, locale);
    // The spare bytes come from base, so a caller passing the record read from the instrument
    // keeps them unchanged.
    record.cd.last_c_date = MidnightOf(today, base.cd.last_c_date.dummy_byte);
    record.cd.next_c_date = MidnightOf(next, base.cd.next_c_date.dummy_byte);
    return record;
}
