// For platforms without a source of port notices yet: the detector still
// scans when asked, it only learns of no changes by itself.
#include "SerialPortMonitor.h"

struct TSerialPortMonitor::TSource {};

TSerialPortMonitor::TSerialPortMonitor(QObject *parent) : QObject(parent), FSource(std::make_unique<TSource>()) {}

TSerialPortMonitor::~TSerialPortMonitor() = default;

bool TSerialPortMonitor::IsWatching() const { return false; }
