// The curve analysis of every measurement of a 10,000-measurement file, as
// the list does when the file opens: the file is written, opened into the
// list, and each measurement analysed with the default window. Two sets:
// the simulator's measurements (heating 30 s to 1000 s, as in the field)
// and the worst case, every measurement heating the full 1000 s.
#include "CurveAnalysis.h"
#include "MeasurementFile.h"
#include "MeasurementGenerator.h"
#include "MeasurementListModel.h"

#include "ProcessCpu.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int Count = 10000;

// Distinct captions (one measurement a minute), slots cycling as on an
// instrument that is cleared now and then.
void Stamp(TMeasurement &m, int n)
{
    const QDateTime at = QDateTime(QDate(2015, 3, 1), QTime(8, 0)).addSecs(60LL * n);
    m.slot = static_cast<uint8_t>(1 + n % 255);
    m.settings.timedate = {static_cast<uint8_t>(at.time().second()), static_cast<uint8_t>(at.time().minute()),
                           static_cast<uint8_t>(at.time().hour()), static_cast<uint8_t>(at.date().day()),
                           static_cast<uint8_t>(at.date().month()), 0, static_cast<uint16_t>(at.date().year())};
}

QList<TMeasurement> Simulated()
{
    QList<TMeasurement> all;
    for (uint64_t seed = 1; all.size() < Count; ++seed)
        all += GenerateMeasurements(MaxStoredMeasurements, seed);
    all.resize(Count);
    return all;
}

// Random rise and current over the whole record.
QList<TMeasurement> FullLength()
{
    std::mt19937 random(7);
    QList<TMeasurement> all(Count);
    for (TMeasurement &m : all) {
        m.enabled = SLOT_ENABLED;
        m.settings.RamSettings.SetupSettings.measure_time = MAX_SAMPLES - 1;
        m.settings.RamSettings.SetupSettings.r_heater = 20000;
        m.l_avg = 10000;
        for (int32_t &t : m.leader)
            t = 20000 + static_cast<int32_t>(random() % 100);
        for (TSample &s : m.sample)
            s = {static_cast<uint16_t>(random()), static_cast<uint16_t>(random())};
    }
    return all;
}

bool Write(const QString &path, QList<TMeasurement> measurements)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int n = 0; n < measurements.size(); ++n) {
        Stamp(measurements[n], n);
        if (file.write(reinterpret_cast<const char *>(&measurements[n]), sizeof(TMeasurement)) !=
            qint64(sizeof(TMeasurement)))
            return false;
    }
    return true;
}

struct TFigures {
    double wallSeconds = 1e9;
    double cpuSeconds = 1e9;
    int good = 0, check = 0, noCurve = 0;
};

// Best of three: other work on the machine only adds to the time.
TFigures AnalyseAll(const TMeasurementListModel &list)
{
    TFigures figures;
    for (int run = 0; run < 3; ++run) {
        int counts[3] = {};
        const double cpuStart = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        for (int row = 0; row < list.Count(); ++row)
            ++counts[static_cast<int>(AnalyseCurve(list.Measurement(row).Measurement).verdict)];
        figures.wallSeconds = std::min(figures.wallSeconds, clock.nsecsElapsed() / 1e9);
        figures.cpuSeconds = std::min(figures.cpuSeconds, CpuSeconds() - cpuStart);
        figures.good = counts[static_cast<int>(TVerdict::Good)];
        figures.check = counts[static_cast<int>(TVerdict::Check)];
        figures.noCurve = counts[static_cast<int>(TVerdict::NoCurve)];
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Analysing every measurement of a file of %d measurements (default window, best of three)\n", Count);
    std::printf("%-22s %8s %8s %10s %8s %7s %9s\n", "set", "wall s", "CPU s", "us/meas.", "good", "check",
                "no curve");
    bool ok = true;
    const struct {
        const char *name;
        QList<TMeasurement> (*make)();
    } sets[] = {{"simulator (30-1000 s)", Simulated}, {"all heating 1000 s", FullLength}};
    for (const auto &set : sets) {
        const QString path = dir.filePath(QStringLiteral("bench.pelta"));
        TMeasurementListModel list;
        if (!Write(path, set.make()) || !OpenMeasurementFile(path, list).ok || list.Count() != Count) {
            std::fprintf(stderr, "cannot write or open %s\n", qPrintable(path));
            return 1;
        }
        const TFigures f = AnalyseAll(list);
        std::printf("%-22s %8.3f %8.3f %10.2f %8d %7d %9d\n", set.name, f.wallSeconds, f.cpuSeconds,
                    f.wallSeconds * 1e6 / Count, f.good, f.check, f.noCurve);
        ok = ok && f.good + f.check + f.noCurve == Count;
    }
    std::printf("goal: under 1 s for the whole file\n");
    return ok ? 0 : 1;
}
