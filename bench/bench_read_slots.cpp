// Reading 100 memory slotCount from the simulator paced at 115200 baud: wall
// time against the time the exchanged bytes need on the wire.
#include "CommsData.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int slotCount = 100;
    SimProcess sim;
    if (!sim.start({"--measurements", QString::number(slotCount)})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    TCommsData link;
    link.SelectPort(sim.devicePath());
    link.Connect();

    qint64 wireBytes = 0;
    QElapsedTimer clock;
    clock.start();
    for (int slot = 1; slot <= slotCount; ++slot) {
        link.GetMemorySlot(static_cast<uint8_t>(slot));
        QByteArray request(2, '\0');
        request[0] = 0x06;
        request[1] = char(slot);
        wireBytes += EncodeFrame(request).size() + EncodeFrame(link.ReplyBlock()).size();
    }
    const double wall = clock.nsecsElapsed() / 1e9;
    const double wire = wireBytes * 10.0 / 115200.0; // 8N1: ten bits a byte
    std::printf("read %d slots: %lld bytes on the wire, wire time %.3f s, wall time %.3f s, ratio %.3f\n", slotCount,
                static_cast<long long>(wireBytes), wire, wall, wall / wire);
    return 0;
}
