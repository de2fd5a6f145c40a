// Notices from udev, or from the kernel where no udev daemon runs: every tty
// that is added or removed. The monitor's socket is watched from the event
// loop, so an idle monitor costs nothing.
#include "SerialPortMonitor.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <libudev.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPortMonitor, "pelta.cable", QtWarningMsg)

struct TSerialPortMonitor::TSource {
    udev *Context = nullptr;
    udev_monitor *Monitor = nullptr;
    QSocketNotifier *Notifier = nullptr;

    ~TSource()
    {
        delete Notifier; // before its descriptor goes with the monitor
        if (Monitor)
            udev_monitor_unref(Monitor);
        if (Context)
            udev_unref(Context);
    }
};

TSerialPortMonitor::TSerialPortMonitor(QObject *parent) : QObject(parent), FSource(std::make_unique<TSource>())
{
    TSource &s = *FSource;
    s.Context = udev_new();
    // Only a running udev daemon sends udev's own notices; without one
    // (containers, minimal systems) the kernel's notices are the source.
    // They come before the daemon's rules have run, which is early enough:
    // the scan reads sysfs, not the daemon's database.
    const char *source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    if (s.Context)
        s.Monitor = udev_monitor_new_from_netlink(s.Context, source);
    if (!s.Monitor || udev_monitor_filter_add_match_subsystem_devtype(s.Monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(s.Monitor) < 0) {
        qCWarning(lcPortMonitor) << "No udev monitor: serial ports that come and go are not noticed.";
        return;
    }
    s.Notifier = new QSocketNotifier(udev_monitor_get_fd(s.Monitor), QSocketNotifier::Read);
    connect(s.Notifier, &QSocketNotifier::activated, this, [this] {
        // The socket does not block: take every notice that is waiting.
        while (udev_device *device = udev_monitor_receive_device(FSource->Monitor)) {
            const QByteArray action = udev_device_get_action(device);
            udev_device_unref(device);
            if (!OnChange)
                continue;
            if (action == "add")
                OnChange(TPortChange::Arrival);
            else if (action == "remove")
                OnChange(TPortChange::Removal);
        }
    });
}

TSerialPortMonitor::~TSerialPortMonitor() = default;

bool TSerialPortMonitor::IsWatching() const { return FSource->Notifier != nullptr; }
