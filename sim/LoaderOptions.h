// The loader's part of the simulator's command line.
#pragma once

#include "Loader.h"

#include <QString>

class QCommandLineParser;

void AddLoaderOptions(QCommandLineParser &parser);
// After parsing; false with `error` set when a value is wrong.
bool ReadLoaderOptions(const QCommandLineParser &parser, TLoaderOptions &options, QString &error);
