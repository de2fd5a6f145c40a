// The reference meter against its simulator on loopback:
// - the CPU this process uses while the poller reads the meter every 500 ms
//   (goal: under 1 % of one core), with the pace of its cycles;
// - the time a query takes beyond the simulator's own measuring time (goal:
//   under 2 ms), the queries asked from a worker thread as the poller asks.
//   The simulator's "own" time is what a bare client, a blocking socket that
//   sends the line and reads two lines, sees from the same simulator,
//   interleaved query by query: it holds the measuring time, the loopback and
//   however late a busy machine wakes the simulator.
// bench_meter_poller [--seconds N] (60)
#include "AgilentConnection.h"
#include "AgilentHandler.h"
#include "ProcessCpu.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::unique_ptr<SimProcess> startMeter(int measureMs)
{
    auto sim = std::make_unique<SimProcess>(SimProcess::meterExecutablePath());
    if (!sim->start({"--measure-ms", QString::number(measureMs)})) {
        std::fprintf(stderr, "meter simulator: %s\n", qPrintable(sim->errorString()));
        std::exit(1);
    }
    return sim;
}

void connectTo(TAgilentConnection &connection, const SimProcess &sim)
{
    connection.SetDisplayLine(ReferenceDisplayText);
    connection.SetHostname(sim.meterAddress());
    connection.Connect();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(static_cast<size_t>(p * (values.size() - 1)));
}

double mean(const std::vector<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// The least a client can do: one blocking socket, a line out, two lines in.
class BareClient {
public:
    explicit BareClient(uint16_t port)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(FSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            std::perror("bare client");
            std::exit(1);
        }
    }
    ~BareClient() { ::close(FSocket); }
    void Query(const char *command)
    {
        const std::string line = std::string(command) + "\r\n";
        ::send(FSocket, line.data(), line.size(), MSG_NOSIGNAL);
        for (int lines = 0; lines < 2;) {
            char c;
            if (::recv(FSocket, &c, 1, 0) != 1)
                std::exit(1);
            lines += c == '\n';
        }
    }

private:
    int FSocket = -1;
};

template <class Query> double millisecondsOf(Query query)
{
    const auto start = std::chrono::steady_clock::now();
    query();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void pollerCpu(int seconds)
{
    const int measureMs = 100;
    auto sim = startMeter(measureMs);
    TAgilentConnection connection(QStringLiteral("no-such-folder/Agilent.ini"));
    connectTo(connection, *sim);
    TAgilentHandler poller(connection);
    std::vector<double> arrivals; // seconds since the start, one per reading
    QElapsedTimer clock;
    poller.OnNewRealtimeData = [&](const TAgilentRealtime &) { arrivals.push_back(clock.nsecsElapsed() / 1e9); };

    const double cpuBefore = CpuSeconds();
    clock.start();
    poller.SetOnline(true);
    QEventLoop loop; // the main thread idles as the window's would
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    poller.SetOnline(false);

    std::vector<double> periods;
    for (size_t n = 1; n < arrivals.size(); ++n)
        periods.push_back((arrivals[n] - arrivals[n - 1]) * 1000);
    const double mean = periods.empty() ? 0 : std::accumulate(periods.begin(), periods.end(), 0.0) / periods.size();
    std::printf("poller, %d ms measuring time: %zu readings in %.1f s, CPU %.3f s = %.3f %% of one core\n", measureMs,
                arrivals.size(), wall, cpu, 100 * cpu / wall);
    if (!periods.empty())
        std::printf("  cycle period: mean %.2f ms, min %.2f ms, max %.2f ms (goal %d ms)\n", mean,
                    *std::min_element(periods.begin(), periods.end()), *std::max_element(periods.begin(), periods.end()),
                    TAgilentHandler::SCANINTERVAL);
}

void queryOverhead(int measureMs, int count)
{
    auto sim = startMeter(measureMs);
    TAgilentConnection connection(QStringLiteral("no-such-folder/Agilent.ini"));
    connectTo(connection, *sim);
    BareClient bare(static_cast<uint16_t>(sim->devicePath().toUInt()));
    const struct {
        TAgilentMeasurementType type;
        const char *command;
    } queries[] = {{tamVoltage, "MEAS:VOLT:DC?"}, {tamFrequency, "MEAS:FREQ?"}};
    for (const auto &q : queries) {
        std::vector<double> ours, bares;
        const double cpuBefore = CpuSeconds();
        std::thread worker([&] {
            for (int n = 0; n < count; ++n) {
                ours.push_back(millisecondsOf([&] { connection.Query(q.type); }));
                bares.push_back(millisecondsOf([&] { bare.Query(q.command); }));
            }
        });
        worker.join();
        const double cpuPerQuery = (CpuSeconds() - cpuBefore) / (2.0 * count) * 1000;
        std::printf("%-9s %3d ms measuring time, %d queries: ours mean %.3f median %.3f p95 %.3f ms; bare client "
                    "mean %.3f median %.3f p95 %.3f ms\n",
                    qPrintable(MeasurementName(q.type)), measureMs, count, mean(ours), percentile(ours, 0.5),
                    percentile(ours, 0.95), mean(bares), percentile(bares, 0.5), percentile(bares, 0.95));
        std::printf("          beyond the simulator's own time: mean %.3f ms, median %.3f ms (goal < 2 ms); "
                    "CPU of this process %.3f ms a query\n",
                    mean(ours) - mean(bares), percentile(ours, 0.5) - percentile(bares, 0.5), cpuPerQuery);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--seconds"));
    if (at >= 0 && at + 1 < args.size())
        seconds = std::max(1, args.at(at + 1).toInt());

    queryOverhead(0, 200);
    queryOverhead(100, 30);
    pollerCpu(seconds);
    return 0;
}
