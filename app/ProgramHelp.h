// --help and --version of the window program, answered before any window or
// display is needed (manual pages are made from them at build time).
#pragma once

#include <optional>

// The exit code when the arguments asked for help or the version (which is
// then printed on standard output); nothing when the program should start.
std::optional<int> AnswerInformationSwitches(int argc, char *argv[]);
