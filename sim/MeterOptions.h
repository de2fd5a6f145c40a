// The meter simulator's command line.
#pragma once

#include "Meter.h"

#include <QStringList>

#include <optional>

struct TMeterOptions {
    QString address = QStringLiteral("127.0.0.1");
    uint16_t port = 0; // 0: any free port
    TMeterSettings meter;
};

// Parses the arguments (program name first). --help prints and exits; a
// wrong value gives nothing and sets `error`.
std::optional<TMeterOptions> ParseMeterOptions(const QStringList &arguments, QString &error);
