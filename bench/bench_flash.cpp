// A whole firmware transfer into the simulator's loader (erasing 2 s, each
// chunk acknowledged 2 ms after its last byte, replies paced at 115200 baud):
// wall time against the time the loader's own tick rules give for the same
// loader, against the plain sum of the fixed waits and one tick plus 64 bytes
// on the wire per chunk, and the CPU the program spends meanwhile.
//
//   bench_flash [--tick MS]   (55, the instrument's tick; less for a quick look)
#include "CommsData.h"
#include "FirmwareTransfer.h"
#include "ProcessCpu.h"
#include "SRecordFile.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

using Ms = double;

Ms wireTime(int bytes) { return bytes * 10 * 1000.0 / 115200.0; } // 8N1

// The transfer's timing by its rules: a wait of n ticks ends when the tick
// number (the clock divided by the tick) exceeds its start value plus n.
// `start` is the clock when the command block goes out.
Ms modelledTransfer(Ms start, Ms tick, Ms erase, Ms acknowledge)
{
    const auto waitEnd = [tick](Ms t, int n) { return (std::floor(t / tick) + n + 1) * tick; };
    Ms t = waitEnd(start, 10);
    Ms flagSet = t + wireTime(1) + erase + wireTime(1); // "X" over, erased, "A" over
    t = waitEnd(t, 36);
    for (int chunk = 0; chunk < FlashChunkCount; ++chunk) {
        bool found = false;
        while (!found) {
            found = flagSet <= t;
            t = waitEnd(t, 1);
        }
        // The loader has the chunk once it is over the wire, then writes it.
        flagSet = t + wireTime(int(FlashChunkSize)) + acknowledge + wireTime(1);
    }
    return t - start;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype tickAt = arguments.indexOf(QStringLiteral("--tick"));
    const int tickMs = tickAt > 0 && tickAt + 1 < arguments.size() ? arguments.at(tickAt + 1).toInt() : 55;
    const std::chrono::milliseconds tick(tickMs > 0 ? tickMs : 55);
    // About the erase wait, as on the instrument: scaled with a shorter tick.
    const Ms erase = std::round(2000.0 * Ms(tick.count()) / 55), acknowledge = 2;

    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("firmware.hex"));
    const QByteArray area = RandomProgramArea(1);
    WriteImageFile(image, area);
    SimProcess sim;
    const QString received = dir.filePath(QStringLiteral("received.bin"));
    if (!sim.start({"--loader-image", received, "--loader-erase-ms", QString::number(erase), "--loader-ack-ms",
                    QString::number(acknowledge)})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    TCommsData link;
    link.SelectPort(sim.devicePath());
    link.Connect();

    Ms firstChunkAt = 0;
    QElapsedTimer clock;
    link.OnProgress = [&](QObject *, uint32_t progress, uint32_t, bool, const QString &, bool &) {
        if (progress == FirstFirmwareAddress)
            firstChunkAt = clock.nsecsElapsed() / 1e6;
    };
    Ms startClock = 0;
    TFlashPrompts prompts;
    prompts.confirm = [&](const QString &) {
        // The command block goes out next.
        clock.start();
        startClock =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
        return true;
    };
    const double cpuBefore = CpuSeconds();
    const TFlashResult result = FlashFirmware(link, image, prompts, tick);
    const Ms wall = clock.nsecsElapsed() / 1e6;
    const double cpu = CpuSeconds() - cpuBefore;
    if (result.outcome != TFlashOutcome::Transferred) {
        std::fprintf(stderr, "transfer failed: %s\n", qPrintable(result.message));
        return 1;
    }
    sim.waitForOtherLine(QStringLiteral("loader done"));
    QFile file(received);
    const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == area;

    const Ms model = modelledTransfer(startClock, Ms(tick.count()), erase, acknowledge);
    const Ms plain = 46 * Ms(tick.count()) + FlashChunkCount * (wireTime(int(FlashChunkSize)) + Ms(tick.count()));
    std::printf("tick %lld ms, %d chunks of %u bytes, image %s\n", static_cast<long long>(tick.count()), FlashChunkCount,
                FlashChunkSize, same ? "received byte for byte" : "NOT RECEIVED AS SENT");
    std::printf("whole transfer  %8.2f s (first chunk after %.2f s, then %.1f ms per chunk)\n", wall / 1000,
                firstChunkAt / 1000, (wall - firstChunkAt) / FlashChunkCount);
    std::printf("by the tick rules, same loader  %8.2f s  (measured/rules %.4f)\n", model / 1000, wall / model);
    std::printf("fixed waits + per chunk one tick and 64 bytes on the wire  %8.2f s  (measured/that %.2f)\n",
                plain / 1000, wall / plain);
    std::printf("CPU %.3f s = %.2f %% of one core\n", cpu, 100.0 * cpu / (wall / 1000));
    return same ? 0 : 1;
}
