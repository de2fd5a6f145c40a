// CPU time spent while a command waits for a reply that never comes, on the
// main thread (event loop running) and on a worker thread (asleep), and on
// the main thread again once the application has been asked to quit (the
// window closed during a wait), for the reply and for the link.
#include "CommsData.h"
#include "ProcessCpu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <pty.h>
#include <sys/resource.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

template <class Wait> void measure(const char *where, Wait wait)
{
    QElapsedTimer wall;
    const double cpuBefore = CpuSeconds();
    wall.start();
    wait();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("%-12s waited %.2f s, CPU %.4f s = %.2f %% of one core\n", where, elapsed, cpu, 100.0 * cpu / elapsed);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int master = -1, slave = -1;
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    TCommsData link;
    link.SelectPort(QString::fromLocal8Bit(name));
    link.Connect();
    if (!link.Connected())
        return 1;

    // 250 steps: about 3 s of silence from the other end.
    TBytes status{};
    status[0] = 0x05;
    const int32_t steps = 250;
    measure("main thread", [&] { link.TransceiveBlock(status, 1, 0x85, steps); });

    measure("worker", [&] {
        // The main thread idles in its event loop meanwhile, as in the program.
        QEventLoop idle;
        std::thread worker([&] {
            link.TransceiveBlock(status, 1, 0x85, steps);
            QMetaObject::invokeMethod(&idle, &QEventLoop::quit, Qt::QueuedConnection);
        });
        idle.exec();
        worker.join();
    });
    // As when the window is closed during a wait: the quit is pending until
    // the outermost wait returns.
    QCoreApplication::exit(0);
    measure("quit pending", [&] { link.TransceiveBlock(status, 1, 0x85, steps); });
    measure("quit, lock", [&] {
        std::promise<void> held;
        std::thread holder([&] {
            std::lock_guard exchange(link.Lock());
            held.set_value();
            std::this_thread::sleep_for(steps * PollingStep);
        });
        held.get_future().wait();
        std::lock_guard exchange(link.Lock());
        holder.join();
    });
    close(master);
    close(slave);
    return 0;
}
