#include "CurveCsv.h"

#include "NumberText.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

constexpr int LastSample = MAX_SAMPLES - 1;

// The samples a record holds: a heating time beyond the record ends with it.
int HeatingSeconds(const TMeasurement &m)
{
    return std::min<int>(m.settings.RamSettings.SetupSettings.measure_time, LastSample);
}

// "Slot 3 2014-05-14 10:23:45": the slot alone repeats once the instrument
// was cleared, the clock reading tells measurements apart.
QString MeasurementName(const TMeasurement &m)
{
    const TPeltaTimeDate &when = m.settings.timedate;
    QString name = QStringLiteral("Slot %1").arg(m.slot);
    if (DateTimeOfPeltaTimeDate(when) != 0)
        name += QString::asprintf(" %04d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.date, when.hours,
                                  when.minutes, when.seconds);
    return name;
}

class TCsvText {
public:
    explicit TCsvText(const TCurveCsvOptions &options)
        : FLocale(options.useLocale ? options.locale : QLocale::c()),
          // A decimal comma cannot also separate the fields.
          FSeparator(FLocale.decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(','))
    {
    }

    QString Field(const QString &text) const
    {
        if (!text.contains(FSeparator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
            !text.contains(QLatin1Char('\r')))
            return text;
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    QString Number(long double value) const { return NumberText(value, FLocale); }
    QString Line(const QStringList &fields) const
    {
        QStringList quoted;
        quoted.reserve(fields.size());
        for (const QString &field : fields)
            quoted << Field(field);
        return quoted.join(FSeparator) + QLatin1String("\r\n");
    }

private:
    QLocale FLocale;
    QChar FSeparator;
};

// A shared time column from the oldest leader reading to the longest heating,
// then per measurement its leader, temperature rise and heater current; a
// cell is empty where that measurement has no reading at that time.
QByteArray CurvesText(const QList<const TMeasurementClass *> &measurements, const TCurveCsvOptions &options)
{
    const TCsvText csv(options);
    QStringList header{QStringLiteral("Time [s]")};
    int last = 0;
    for (const TMeasurementClass *item : measurements) {
        const QString name = MeasurementName(item->Measurement);
        header << name + QStringLiteral(" leader temperature [°C]") << name + QStringLiteral(" temperature change [°C]")
               << name + QStringLiteral(" heater current [mA]");
        last = std::max(last, HeatingSeconds(item->Measurement));
    }
    QString text = csv.Line(header);
    QStringList row;
    for (int time = -MAX_LEADER; time <= last; ++time) {
        row.clear();
        row << QString::number(time);
        for (const TMeasurementClass *item : measurements) {
            const TMeasurement &m = item->Measurement;
            const bool heating = time >= 0 && time <= HeatingSeconds(m);
            // The temperature at switch-on closes the leader.
            row << (time < 0 ? csv.Number(m.leader[time + MAX_LEADER] / 1000.0L)
                    : time == 0 ? csv.Number(m.start_temperature / 1000.0L)
                                : QString())
                << (heating ? csv.Number(m.sample[time].k / 1000.0L) : QString())
                // No current is recorded at the moment of switching on.
                << (heating && time > 0 ? csv.Number(m.sample[time].i / 100.0L) : QString());
        }
        text += csv.Line(row);
    }
    // A byte order mark lets the user's spreadsheet application see UTF-8 (°C).
    return (options.useLocale ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

// "<name>-<slot>.csv" beside `path`, where name is the file name without
// ".csv"; a slot met again (the instrument was cleared in between) gets "-2", "-3".
QStringList FileNamesPerMeasurement(const QString &path, const QList<const TMeasurementClass *> &measurements)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        name.chop(4);
    QStringList paths;
    QSet<QString> taken;
    for (const TMeasurementClass *item : measurements) {
        const QString base = QStringLiteral("%1-%2").arg(name).arg(item->Measurement.slot);
        QString file = base + QStringLiteral(".csv");
        for (int n = 2; taken.contains(file.toCaseFolded()); ++n)
            file = QStringLiteral("%1-%2.csv").arg(base).arg(n);
        taken.insert(file.toCaseFolded());
        paths << info.dir().filePath(file);
    }
    return paths;
}

} // namespace

QStringList CurveCsvFileNames(const QString &path, const QList<const TMeasurementClass *> &measurements,
                              const TCurveCsvOptions &options)
{
    return options.filePerMeasurement ? FileNamesPerMeasurement(path, measurements) : QStringList{path};
}

TCurveCsvResult ExportCurvesCsv(const QString &path, const QList<const TMeasurementClass *> &measurements,
                                const TCurveCsvOptions &options)
{
    TCurveCsvResult result;
    if (measurements.isEmpty()) {
        result.message = QStringLiteral("There are no measurements to export.");
        return result;
    }
    QList<TFileBytes> files;
    if (options.filePerMeasurement) {
        const QStringList paths = CurveCsvFileNames(path, measurements, options);
        for (qsizetype n = 0; n < measurements.size(); ++n)
            files.append({paths.at(n), CurvesText({measurements.at(n)}, options)});
    } else {
        files.append({path, CurvesText(measurements, options)});
    }
    const TWriteFileResult written = WriteWholeFiles(files);
    if (!written.ok) {
        result.message = written.message;
        return result;
    }
    result.ok = true;
    for (const TFileBytes &file : files)
        result.files << file.path;
    result.message = files.size() == 1
                         ? QStringLiteral("Wrote %1 curve%2 to %3.")
                               .arg(measurements.size())
                               .arg(measurements.size() == 1 ? "" : "s", QDir::toNativeSeparators(path))
                         : QStringLiteral("Wrote %1 files to %2.")
                               .arg(files.size())
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return result;
}
