// Notices every serial port that appears or disappears, whatever device it
// belongs to, and reports it from the event loop of the thread that created
// the monitor. Each platform supplies its own source of notices; where there
// is none, the monitor stays silent and IsWatching() is false.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

enum class TPortChange { Arrival, Removal };

class TSerialPortMonitor : public QObject {
public:
    explicit TSerialPortMonitor(QObject *parent = nullptr);
    ~TSerialPortMonitor() override;

    bool IsWatching() const;

    std::function<void(TPortChange)> OnChange;

private:
    struct TSource;
    std::unique_ptr<TSource> FSource;
};
