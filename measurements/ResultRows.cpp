/*
 * Builds a measurement's result rows in display order. Labels and values come from DeriveResults
 * and from the measurement's raw settings, remarks and warnings. A local builder appends each row
 * as plain text, an integer or a computed number. Computed numbers keep their value and workbook
 * decimals beside the text. Conductivity and resistivity rows carry a second label and lose their
 * text when the instrument flagged the measurement out of range.
 */
#include "ResultRows.h"

#include "DateTimeText.h"
#include "NumberText.h"
#include "PeltaText.h"

namespace {

// Collects rows in call order. FLocale is held by reference, so the builder must not outlive the
// locale it was given. Take() is called once, at the end.
class TRowBuilder {
public:
    explicit TRowBuilder(const QLocale &locale) : FLocale(locale) {}

    void Text(const QString &label, const QString &text)
    {
        TResultRow row;
        row.label = label;
        row.text = text;
        FRows.append(row);
    }

    void Integer(const QString &label, qint64 value) { Text(label, QString::number(value)); }

    // The text comes from NumberText, so it follows the locale's separator and has no trailing
    // zeros. `decimals` only tells a workbook how many decimals to show.
    void Number(const QString &label, long double value, int decimals)
    {
        TResultRow row;
        row.label = label;
        row.text = NumberText(value, FLocale);
        row.isNumber = true;
        row.number = value;
        row.decimals = decimals;
        FRows.append(row);
    }

    // A conductivity or resistivity, withheld when out of range.
    void Result(const QString &label, long double value, bool outOfRange, const QString &outOfRangeLabel)
    {
        // Every result row gets 4 workbook decimals and its out-of-range label, in range or not.
        // When out of range, only the text is cleared: the number stays in the row, and `withheld`
        // marks it.
        Number(label, value, 4);
        TResultRow &row = FRows.last();
        row.outOfRangeLabel = outOfRangeLabel;
        if (outOfRange) {
            row.withheld = true;
            row.text.clear();
        }
    }

    QList<TResultRow> Take() { return std::move(FRows); }

private:
    const QLocale &FLocale;
    QList<TResultRow> FRows;
};

// Gives "LABEL at P% heating time", where P is HeatingTimePercent[n]; n must be a valid index into
// that table.
QString AtHeatingTime(const QString &label, int n)
{
    return QStringLiteral("%1 at %2% heating time").arg(label).arg(HeatingTimePercent[n]);
}

} // namespace

QString ConductivityLabel(TUnitSystem units)
{
    return units == TUnitSystem::BTU ? QStringLiteral("Thermal conductivity in [BTU/(hr·ft·°F)]")
                                     : QStringLiteral("Thermal conductivity in [W/(m·K)]");
}

QString ResistivityLabel(TUnitSystem units)
{
    return units == TUnitSystem::BTU ? QStringLiteral("Thermal resistivity in [(hr·ft·°F)/BTU]")
                                     : QStringLiteral("Thermal resistivity in [m·K/W]");
}

QString WarningLabel(const QString &name)
{
    return QStringLiteral("Warning \"%1\"").arg(name);
}

QString NeedleTypeText(uint8_t needleType)
{
    // An unknown type number cannot index NEEDLE_TYPE_NAME, so it is shown as a number instead.
    if (needleType < NEEDLE_TYPE_COUNT)
        return QString::fromLatin1(NEEDLE_TYPE_NAME[needleType]);
    return QString::number(needleType);
}

QList<TResultRow> ResultRows(const TMeasurement &m, const QLocale &locale)
{
    // All computed figures come from this one derivation. The unit system in it chooses the labels
    // below.
    const TDerivedResults d = DeriveResults(m);
    const TSetupSettings &setup = m.settings.RamSettings.SetupSettings;
    const QString conductivity = ConductivityLabel(d.units);
    const QString resistivity = ResistivityLabel(d.units);
    const QString conductivitySd = QStringLiteral("Thermal conductivity standard deviation");
    const QString resistivitySd = QStringLiteral("Thermal resistivity standard deviation");

    TRowBuilder rows(locale);
    rows.Text(QStringLiteral("Project"), PeltaText(m.settings.RamSettings.UserSettings.project_name));
    rows.Text(QStringLiteral("Operator"), PeltaText(m.settings.RamSettings.UserSettings.operator_id));
    rows.Text(QStringLiteral("Date of measurement"), ShortDateText(d.measuredAt, locale));
    rows.Text(QStringLiteral("Time of measurement"), LongTimeText(d.measuredAt, locale));

    // All four results share one out-of-range flag. The conductivity and resistivity rows fall
    // back to labels without units, while the standard deviation rows keep the same label.
    rows.Result(conductivity, d.conductivity, d.outOfRange, QStringLiteral("Thermal conductivity"));
    rows.Result(conductivitySd, d.conductivitySd, d.outOfRange, conductivitySd);
    rows.Result(resistivity, d.resistivity, d.outOfRange, QStringLiteral("Thermal resistivity"));
    rows.Result(resistivitySd, d.resistivitySd, d.outOfRange, resistivitySd);

    rows.Text(QStringLiteral("Depth of measurement"), PeltaText(m.remarks.depth));
    rows.Text(QStringLiteral("Location of measurement"), PeltaText(m.remarks.location));
    rows.Text(QStringLiteral("Remark 1"), PeltaText(m.remarks.remark1));
    rows.Text(QStringLiteral("Remark 2"), PeltaText(m.remarks.remark2));
    rows.Text(QStringLiteral("Remark 3"), PeltaText(m.remarks.remark3));

    rows.Number(QStringLiteral("Heating voltage in [V]"), d.heatingVoltage, 1);
    rows.Number(QStringLiteral("Heating interval in [s]"), d.heatingInterval, 0);
    rows.Number(QStringLiteral("Starting temperature in [°C]"), d.startTemperature, 3);
    rows.Number(QStringLiteral("Minimum current during measurement in [mA]"), d.currentMin, 2);
    rows.Number(QStringLiteral("Maximum current during measurement in [mA]"), d.currentMax, 2);
    rows.Number(QStringLiteral("Average current during measurement in [mA]"), d.currentAvg, 2);

    // The warning fields and the battery flag are shown as whole numbers.
    rows.Integer(WarningLabel(QStringLiteral("Low power")), m.warnings.low_power);
    rows.Integer(WarningLabel(QStringLiteral("High power")), m.warnings.high_power);
    rows.Integer(WarningLabel(QStringLiteral("Standard deviation too high")), m.warnings.high_sd);
    rows.Integer(WarningLabel(QStringLiteral("Temperature unstable")), m.warnings.k_unstable);
    rows.Integer(WarningLabel(QStringLiteral("Current unstable")), m.warnings.i_unstable);
    rows.Integer(WarningLabel(QStringLiteral("Battery voltage low")), m.settings.status.su_warnings.battery_low);

    // One conductivity row per result point, each with a unit label and a unitless out-of-range
    // label for the same heating-time percentage.
    for (int n = 0; n < ResultPointCount; ++n)
        rows.Result(AtHeatingTime(conductivity, n), d.conductivityAt[n], d.outOfRange,
                    AtHeatingTime(QStringLiteral("Thermal conductivity"), n));
    for (int n = 0; n < ResultPointCount; ++n) {
        // The last two rows have always been named without "at".
        const QString outOfRange = n < 2 ? AtHeatingTime(QStringLiteral("Thermal resistivity"), n)
                                         : QStringLiteral("Thermal resistivity %1% heating time")
                                               .arg(HeatingTimePercent[n]);
        // The shown label always includes "at"; only the out-of-range label changes from index 2
        // on.
        rows.Result(AtHeatingTime(resistivity, n), d.resistivityAt[n], d.outOfRange, outOfRange);
    }

    rows.Text(QStringLiteral("Needle type"), NeedleTypeText(setup.needle_type));
    rows.Integer(QStringLiteral("Needle serial number"), setup.neelde_nr);
    rows.Number(QStringLiteral("Heater resistance  in [Ω/m]"), d.heaterResistance, 2);
    rows.Integer(QStringLiteral("Pelta module serial number"), m.settings.FlashSettings.ServiceSettings.serialnum);
    rows.Integer(QStringLiteral("Firmware version"), m.settings.status.software_nr);
    // The calibration date and time are formatted the same way as the measurement's date and time.
    rows.Text(QStringLiteral("Date of last Pelta calibration"), ShortDateText(d.lastCalibration, locale));
    rows.Text(QStringLiteral("Time of last Pelta calibration"), LongTimeText(d.lastCalibration, locale));
    return rows.Take();
}
