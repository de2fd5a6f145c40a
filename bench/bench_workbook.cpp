// Exporting 255 measurements of 1000 samples each (the largest list one
// instrument memory holds) in each workbook format: time and peak memory of
// our writers, against LibreOffice converting our .xlsx to .ods and to .xls.
// Then how long LibreOffice takes to open each of our files, against the
// same workbook as LibreOffice itself saves it in that format.
#include "ExcelFileDataModule.h"
#include "MeasurementGenerator.h"
#include "ProcessCpu.h"
#include "Workbook.h"
#include "WorkbookFormat.h"

#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr int Count = 255;
constexpr int Samples = 1000;
constexpr uint64_t Seed = 7;

// The generator's measurements, each heated for the full 1000 s: a shorter
// one goes on along its own curve (the rise grows with the logarithm of the
// time; the current repeats its wobble).
QList<TMeasurement> LongMeasurements()
{
    QList<TMeasurement> list = GenerateMeasurements(Count, Seed);
    for (TMeasurement &m : list) {
        const int time = m.settings.RamSettings.SetupSettings.measure_time;
        const double slope = (m.sample[time].k - m.sample[time / 2].k) / std::log(2.0);
        for (int t = time + 1; t <= Samples; ++t) {
            m.sample[t].k = static_cast<uint16_t>(std::clamp(m.sample[time].k + slope * std::log(double(t) / time),
                                                             0.0, 65535.0));
            m.sample[t].i = m.sample[1 + (t - 1) % time].i;
        }
        m.settings.RamSettings.SetupSettings.measure_time = Samples;
    }
    return list;
}

// One export in this process. Prints: seconds peak-kB peak-growth-kB file-bytes.
int ExportInThisProcess(const QString &path)
{
    QList<TMeasurementClass> objects(Count);
    const QList<TMeasurement> measurements = LongMeasurements();
    for (int n = 0; n < Count; ++n)
        objects[n].Measurement = measurements[n];

    ResetPeak();
    const long baseKb = StatusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    TExcelFileDataModule module;
    module.OpenFile(path);
    for (const TMeasurementClass &m : objects)
        module.AppendPeltaMeasurement(m);
    const TWorkbookSaveResult saved = module.CloseFile();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.message));
        return 1;
    }
    const long peakKb = StatusKb("VmHWM:");
    std::printf("%.3f %ld %ld %lld\n", seconds, peakKb, peakKb - baseKb, QFileInfo(path).size());
    return 0;
}

// One LibreOffice conversion in this process, so that the children's peak
// memory and CPU time are that conversion's. Prints: seconds peak-kB
// cpu-seconds.
int ConvertInThisProcess(const QString &profile, const QString &format, const QString &source, const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=file://") + profile,
                                              QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                                              QStringLiteral("--outdir"), folder, source});
    soffice.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const QString result = folder + u'/' + QFileInfo(source).completeBaseName() + u'.' + format;
    if (!QFileInfo::exists(result)) {
        std::fprintf(stderr, "LibreOffice wrote no %s\n", qPrintable(result));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage); // for the peak memory below
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    std::printf("%.3f %ld %.3f\n", seconds, usage.ru_maxrss, cpu);
    return 0;
}

QList<QByteArray> RunChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "run failed: %s\n", child.readAllStandardError().constData());
        return {};
    }
    return child.readAllStandardOutput().trimmed().split(' ');
}

struct TOpenFigures {
    double seconds = 1e9; // best of the runs
    double cpu = 1e9;     // CPU seconds of that kind of run, best
    double peakMb = 0;    // the largest of the runs
};

// Opening a file in LibreOffice, timed as a headless conversion to CSV:
// it loads the whole workbook and writes only the first worksheet, so the
// load is nearly all of it. Best of `Runs`, ours and LibreOffice's own file
// taking turns so that a busy machine slows both alike.
constexpr int Runs = 5;

bool TimeOpen(const QString &profile, const QString &file, const QString &folder, TOpenFigures &figures);

int CompareOpenTimes(const QTemporaryDir &dir, const QString &profile)
{
    std::printf("\nLibreOffice opening each file (headless load, CSV of the first worksheet), best of %d\n", Runs);
    std::printf("format  ours s  ours CPU s  ours MB   LibreOffice's own s  CPU s     MB   own / ours\n");
    // LibreOffice's start-up and the CSV alone, with a workbook of one cell.
    const QString tiny = dir.filePath(QStringLiteral("tiny.ods"));
    {
        TWorkbook one;
        one.AddWorksheet(QStringLiteral("1"), 0).AppendNumber(1, 0);
        QFile tinyFile(tiny);
        if (!tinyFile.open(QIODevice::WriteOnly))
            return 1;
        WriteWorkbook(one, TWorkbookFormat::Ods, tinyFile);
    }
    TOpenFigures baseline;
    for (int run = 0; run < Runs; ++run)
        if (!TimeOpen(profile, tiny, dir.filePath(QStringLiteral("open-tiny")), baseline))
            return 1;

    for (const char *format : {"xlsx", "ods", "xls"}) {
        const QString mine = dir.filePath(QStringLiteral("bench.") + QLatin1String(format));
        // LibreOffice's own file of the same workbook: ours loaded and saved again.
        const QString ownFolder = dir.filePath(QStringLiteral("own-") + QLatin1String(format));
        const QList<QByteArray> saved =
            RunChild({QStringLiteral("--convert"), profile, QLatin1String(format), mine, ownFolder});
        if (saved.size() != 3)
            return 1;
        const QString own = ownFolder + QStringLiteral("/bench.") + QLatin1String(format);
        TOpenFigures ours;
        TOpenFigures theirs;
        for (int run = 0; run < Runs; ++run)
            if (!TimeOpen(profile, mine, dir.filePath(QStringLiteral("open-ours")), ours)
                || !TimeOpen(profile, own, dir.filePath(QStringLiteral("open-own")), theirs))
                return 1;
        std::printf("%-6s  %6.2f  %10.2f  %7.0f   %19.2f  %5.2f  %5.0f   %10.2f\n", format, ours.seconds, ours.cpu,
                    ours.peakMb, theirs.seconds, theirs.cpu, theirs.peakMb, theirs.seconds / ours.seconds);
        std::printf("        file sizes: ours %.1f MB, LibreOffice's %.1f MB\n", QFileInfo(mine).size() / 1e6,
                    QFileInfo(own).size() / 1e6);
    }
    std::printf("soffice start-up with a one-cell file: %.2f s, CPU %.2f s, %.0f MB\n", baseline.seconds, baseline.cpu,
                baseline.peakMb);
    return 0;
}

bool TimeOpen(const QString &profile, const QString &file, const QString &folder, TOpenFigures &figures)
{
    QDir(folder).removeRecursively();
    const QList<QByteArray> run = RunChild({QStringLiteral("--convert"), profile, QStringLiteral("csv"), file, folder});
    if (run.size() != 3)
        return false;
    figures.seconds = std::min(figures.seconds, run[0].toDouble());
    figures.peakMb = std::max(figures.peakMb, run[1].toLong() * 1024 / 1e6);
    figures.cpu = std::min(figures.cpu, run[2].toDouble());
    return true;
}

struct TFigures {
    double seconds = 1e9;
    double peakMb = 0;   // the whole process
    double growthMb = 0; // above what it held before the export
    double fileMb = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--export") == 0)
        return ExportInThisProcess(QString::fromLocal8Bit(argv[2]));
    if (argc == 6 && std::strcmp(argv[1], "--convert") == 0)
        return ConvertInThisProcess(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]),
                                    QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));

    QTemporaryDir dir;
    std::printf("Export of %d measurements x %d samples (%d rows a worksheet), best of three fresh processes\n",
                Count, Samples, 106 + Samples);
    std::printf("format  seconds  peak memory MB  of which the export MB  file MB\n");
    QMap<QString, TFigures> ours;
    for (const char *suffix : {"xlsx", "ods", "xls"}) {
        const QString path = dir.filePath(QStringLiteral("bench.") + QLatin1String(suffix));
        TFigures &f = ours[QLatin1String(suffix)];
        for (int run = 0; run < 3; ++run) {
            const QList<QByteArray> figures = RunChild({QStringLiteral("--export"), path});
            if (figures.size() != 4)
                return 1;
            f.seconds = std::min(f.seconds, figures[0].toDouble());
            f.peakMb = std::max(f.peakMb, figures[1].toLong() * 1024 / 1e6);
            f.growthMb = std::max(f.growthMb, figures[2].toLong() * 1024 / 1e6);
            f.fileMb = figures[3].toLongLong() / 1e6;
        }
        std::printf("%-6s  %7.3f  %14.1f  %22.1f  %7.1f\n", suffix, f.seconds, f.peakMb, f.growthMb, f.fileMb);
    }

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        std::printf("soffice not found: no comparison with LibreOffice\n");
        return 0;
    }
    // A first conversion creates the profile, so that the timed ones don't.
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString warm = dir.filePath(QStringLiteral("warm"));
    RunChild({QStringLiteral("--convert"), profile, QStringLiteral("ods"), dir.filePath(QStringLiteral("bench.xls")),
              warm});

    std::printf("\nLibreOffice converting our .xlsx (one soffice run a format)\n");
    std::printf("target  seconds  peak memory MB  our writer s  LibreOffice / ours\n");
    double total = 0;
    for (const char *format : {"ods", "xls"}) {
        const QString out = dir.filePath(QStringLiteral("lo-") + QLatin1String(format));
        const QList<QByteArray> figures = RunChild(
            {QStringLiteral("--convert"), profile, QLatin1String(format), dir.filePath(QStringLiteral("bench.xlsx")), out});
        if (figures.size() != 3)
            return 1;
        const double seconds = figures[0].toDouble();
        total += seconds;
        const TFigures &mine = ours[QLatin1String(format)];
        std::printf("%-6s  %7.3f  %14.1f  %12.3f  %18.1f\n", format, seconds, figures[1].toLong() * 1024 / 1e6,
                    mine.seconds, seconds / mine.seconds);
    }
    std::printf("\nBoth conversions together: %.3f s\n", total);
    for (const char *suffix : {"xlsx", "ods", "xls"})
        std::printf("  ours .%-4s %.3f s: %.1f times faster\n", suffix, ours[QLatin1String(suffix)].seconds,
                    total / ours[QLatin1String(suffix)].seconds);
    return CompareOpenTimes(dir, profile);
}
