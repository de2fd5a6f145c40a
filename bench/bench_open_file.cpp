// Opening a measurement file of 10,000 measurements (45 MB) into the list:
// time and peak memory, and how the time grows with the number of records
// (the duplicate check is one hash look-up per record).
#include "MeasurementFile.h"

#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Distinct captions: one measurement a minute, slots cycling as on an
// instrument that is cleared now and then; random curves fill the pages.
bool WriteFile(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 random(7);
    const QDateTime start(QDate(2015, 3, 1), QTime(8, 0));
    TMeasurement m{};
    for (int n = 0; n < count; ++n) {
        const QDateTime at = start.addSecs(60LL * n);
        m.enabled = SLOT_ENABLED;
        m.slot = static_cast<uint8_t>(1 + n % 255);
        m.settings.timedate = {static_cast<uint8_t>(at.time().second()), static_cast<uint8_t>(at.time().minute()),
                               static_cast<uint8_t>(at.time().hour()), static_cast<uint8_t>(at.date().day()),
                               static_cast<uint8_t>(at.date().month()), 0, static_cast<uint16_t>(at.date().year())};
        for (TSample &s : m.sample)
            s = {static_cast<uint16_t>(random()), static_cast<uint16_t>(random())};
        if (file.write(reinterpret_cast<const char *>(&m), sizeof m) != qint64(sizeof m))
            return false;
    }
    return true;
}

// One open in a fresh process, so that no memory freed by an earlier run
// hides the growth. Prints: records added seconds base-kB peak-kB.
int OpenInThisProcess(const QString &path)
{
    ResetPeak();
    const long baseKb = StatusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    TMeasurementListModel list;
    const TOpenFileResult result = OpenMeasurementFile(path, list);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        return 1;
    }
    std::printf("%d %d %.6f %ld %ld\n", result.read, result.added, seconds, baseKb, StatusKb("VmHWM:"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return OpenInThisProcess(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    std::printf("Opening a measurement file into the list (file in the page cache, best of three fresh processes)\n");
    std::printf("records  file MB  added  open+fill s  us/record  peak RSS growth MB  growth/file size\n");
    bool ok = true;
    for (int count : {2500, 5000, 10000, 20000}) {
        const QString path = dir.filePath(QStringLiteral("m%1.pelta").arg(count));
        if (!WriteFile(path, count)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        const double fileMb = QFile(path).size() / 1e6;
        // Best time of three runs: other work on the machine only adds to it.
        int records = 0;
        int added = 0;
        double seconds = 1e9;
        double growthMb = 0;
        for (int run = 0; run < 3; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
            child.waitForFinished(-1);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitCode() != 0 || figures.size() != 5) {
                std::fprintf(stderr, "run failed: %s\n", child.readAllStandardError().constData());
                return 1;
            }
            records = figures[0].toInt();
            added = figures[1].toInt();
            seconds = std::min(seconds, figures[2].toDouble());
            growthMb = std::max(growthMb, (figures[4].toLong() - figures[3].toLong()) * 1024 / 1e6);
        }
        std::printf("%7d  %7.1f  %5d  %11.3f  %9.2f  %18.1f  %16.2f\n", records, fileMb, added, seconds,
                    seconds * 1e6 / records, growthMb, growthMb / fileMb);
        ok = ok && added == count;
        QFile::remove(path);
    }
    return ok ? 0 : 1;
}
