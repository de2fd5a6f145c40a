/*
 * Turns an instrument's record into "key=value" lines, and command-line "KEY=VALUE" arguments back
 * into a record to write. FactorLines walks FactorTable for the values and then adds the two
 * dates. ParseFactorChange maps one argument to a factor and its raw text. FactorsToWrite builds
 * the texts from the record or from the defaults, applies the changes in order, and leaves every
 * check to ServiceSettingsToWrite.
 */
#include "FactorLines.h"

namespace {

// Date and time are formatted apart and joined with "T", so the text always has whole seconds and
// never a zone or a fraction.
QString IsoText(const TPeltaTimeDate &value)
{
    const std::optional<QDateTime> dateTime = CalibrationDateTime(value);
    if (!dateTime)
        return QStringLiteral("invalid");
    return dateTime->date().toString(Qt::ISODate) + u'T' + dateTime->time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QStringList FactorLines(const TServiceSettings &settings)
{
    QStringList lines;
    for (const TFactorInfo &info : FactorTable())
        lines << QLatin1String(info.key) + u'=' + QString::number(FactorValue(settings, info.factor));
    lines << QStringLiteral("last_calibration=") + IsoText(settings.cd.last_c_date);
    lines << QStringLiteral("next_calibration=") + IsoText(settings.cd.next_c_date);
    return lines;
}

TFactorChange ParseFactorChange(const QString &argument)
{
    // Only the first "=" splits the argument, so a value may itself hold one: "r_low=8=2" gives
    // the key "r_low" and the text "8=2".
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0)
        throw EFactorKeyError(("expected KEY=VALUE, got " + argument).toStdString());
    const QString key = argument.left(equals);
    const std::optional<TFactor> factor = FactorOfKey(key);
    if (!factor) {
        // The two dates appear as keys in the lines but are not in the factor table, so they get
        // their own message instead of "unknown factor".
        if (key == QLatin1String("last_calibration") || key == QLatin1String("next_calibration"))
            throw EFactorKeyError((key + QStringLiteral(" is always set to today and today plus 12 months"))
                                      .toStdString());
        throw EFactorKeyError(("unknown factor " + key).toStdString());
    }
    // The text is passed on unchecked; "r_low=" gives an empty text.
    return {*factor, argument.mid(equals + 1)};
}

TServiceSettings FactorsToWrite(const TServiceSettings &read, const QList<TFactorChange> &changes, bool defaults,
                                QDate today)
{
    // The C locale only for the date texts, which are not used here.
    const QLocale locale = QLocale::c();
    TFactorTexts texts;
    if (defaults) {
        SetDefaultFactors(texts, today, locale);
        // The defaults' serial number is overwritten with the instrument's own.
        texts[TFactor::SerialNumber] = QString::number(read.serialnum);
    } else {
        for (const TFactorInfo &info : FactorTable())
            texts[info.factor] = QString::number(FactorValue(read, info.factor));
    }
    // No reference values on the command line: the value given is the value written.
    texts.reference = {};
    // Changes are applied in order, so a factor named twice takes the last value.
    for (const TFactorChange &change : changes)
        texts[change.factor] = change.text;
    return ServiceSettingsToWrite(texts, today, locale, read);
}
