// The simulator's command line.
#pragma once

#include "Bench.h"
#include "Loader.h"
#include "ReplyDelays.h"
#include "ReplyFaults.h"

#include <QStringList>

#include <cstdint>
#include <optional>

struct TSimOptions {
    int measurements = 12;
    bool occupied = false;
    bool pacing = true;
    uint64_t seed = 1;
    TFaultSetting fault;
    TReplyDelays replyDelays;
    std::optional<int> dropAfter; // answered exchanges before the line vanishes
    QList<int> unusedSlots;       // read back as not in use, still counted by the status
    TBench bench;
    bool verbose = false;
    TLoaderOptions loader;
};

// Parses the arguments (program name first). --help and --version print and
// exit; a wrong value gives nothing and sets `error`.
std::optional<TSimOptions> ParseSimOptions(const QStringList &arguments, QString &error);
