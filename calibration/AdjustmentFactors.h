// The instrument's adjustment factors as the Service page shows them: for
// each channel two calibration points (a converter count and the true value
// there), the serial number and the two calibration dates, all as texts that
// the technician may also type. Get fills the texts from the instrument's
// record, Default fills in factory values, and Put turns the texts into the
// record to write. Nothing here talks to the instrument or shows anything;
// the window and peltactl run the same rules and show the outcome.
#pragma once

#include "PeltaTypes.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

// The factor fields in the order in which they are read from the record.
enum class TFactor {
    SerialNumber,
    RLow,
    RCountsLow,
    RHigh,
    RCountsHigh,
    ILow,
    ICountsLow,
    IHigh,
    ICountsHigh,
    ULow,
    UCountsLow,
    UHigh,
    UCountsHigh,
};
inline constexpr int FactorCount = 13;

struct TFactorInfo {
    TFactor factor;
    const char *key;         // as peltactl names it: "r_low"
    const char *caption;     // as the page names it: "R low (x 0.001 ohm)"
    const char *defaultText; // what "Set factors to default values" puts there
    uint32_t fallback;       // what Put writes for a text that is not an integer
    uint32_t maximum;        // the record field's largest value
};

// All thirteen, in record order (the order of TFactor).
const std::array<TFactorInfo, FactorCount> &FactorTable();
const TFactorInfo &InfoOf(TFactor factor);
std::optional<TFactor> FactorOfKey(const QString &key);

// The six calibration points in the order Put goes through them; each has a
// value field, the counts field of the same row and a reference field with
// the reference meter's value in the value field's unit.
enum class TCalPoint { RLow, RHigh, ILow, IHigh, ULow, UHigh };
inline constexpr int CalPointCount = 6;
TFactor ValueFactorOf(TCalPoint point);
TFactor CountsFactorOf(TCalPoint point);

// The texts of the page's factor fields.
struct TFactorTexts {
    std::array<QString, FactorCount> values;      // indexed by TFactor
    std::array<QString, CalPointCount> reference; // indexed by TCalPoint; empty: not measured
    QString lastCalibration;
    QString nextCalibration;

    QString &operator[](TFactor f) { return values[static_cast<size_t>(f)]; }
    const QString &operator[](TFactor f) const { return values[static_cast<size_t>(f)]; }
    QString &operator[](TCalPoint p) { return reference[static_cast<size_t>(p)]; }
    const QString &operator[](TCalPoint p) const { return reference[static_cast<size_t>(p)]; }
};

// A value that does not fit its record field; nothing has been sent.
class EFactorRangeError : public std::runtime_error {
public:
    EFactorRangeError(TFactor factor, const QString &text);
    TFactor Factor() const { return FFactor; }
    QString Text() const { return FText; }

private:
    TFactor FFactor;
    QString FText;
};

// "u_high=70000: value out of range.", with the key or the page's caption as name.
QString RangeMessage(const QString &name, const QString &text);

// A calibration date of the record that is no date.
class EInvalidCalibrationDate : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
inline const QString InvalidLastCalibrationMessage =
    QStringLiteral("The last calibration date stored in the Pelta is not a valid date.");
inline const QString InvalidNextCalibrationMessage =
    QStringLiteral("The next calibration date stored in the Pelta is not a valid date.");

uint32_t FactorValue(const TServiceSettings &settings, TFactor factor);
void SetFactorValue(TServiceSettings &settings, TFactor factor, uint32_t value);

// The date and time of a clock record, or nothing when it is none (month 0,
// 31 April, hour 24, a year outside 1 to 9999).
std::optional<QDateTime> CalibrationDateTime(const TPeltaTimeDate &value);
// The date in the user's short format, then the long time unless it is midnight.
QString CalibrationDateText(const QDateTime &value, const QLocale &locale);
// Today plus 12 months: the same day a year on, or the last day of that
// month when the day does not exist there (29 February gives 28 February).
QDate NextCalibrationDate(QDate today);

// Get: the 13 fields from the record as decimal texts, in record order, then
// the two dates. A date that is none throws EInvalidCalibrationDate after
// the numbers are filled; an invalid last date leaves both date texts as they
// were, an invalid next date only the next one. The reference texts are not touched.
void ShowServiceSettings(TFactorTexts &texts, const TServiceSettings &settings, const QLocale &locale);

// Default: the factory texts, today and a year on, and the value texts
// copied into the reference texts.
void SetDefaultFactors(TFactorTexts &texts, QDate today, const QLocale &locale);

// Put: serial number first; then per point, a reference text that is not
// empty replaces the value text, and the value and counts texts are read
// (a text that is not an integer gives the field's fallback). A value that
// does not fit throws EFactorRangeError: the texts copied so far stay
// copied, the dates stay as they were. Then the date texts become today and
// a year on, and the record gets those dates at midnight. Fields of `base`
// that the page does not hold (the clock records' spare bytes) are kept.
TServiceSettings ServiceSettingsToWrite(TFactorTexts &texts, QDate today, const QLocale &locale,
                                        const TServiceSettings &base = {});
