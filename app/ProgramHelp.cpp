/*
 * Scans the arguments for the help and version switches before anything else starts. The first one
 * found, in argument order, prints to standard output and yields exit code 0; with neither, the
 * result is empty and the caller goes on to start.
 */
#include "ProgramHelp.h"

#include "PeltaVersion.h"

#include <cstdio>
#include <cstring>

namespace {

const char HelpText[] =
    "Usage: pelta [/service] [--port DEVICE] [FILE.pelta...]\n"
    "Read out, view and service a Pelta thermal conductivity instrument.\n"
    "\n"
    "The window finds the instrument's USB cable by itself and connects to it.\n"
    "\n"
    "Options:\n"
    "  /service        service mode: calibration, adjustment factors,\n"
    "                  certificates and firmware (only as the first argument)\n"
    "  --port DEVICE   use this serial device as the instrument's cable, for\n"
    "                  example the pseudo-terminal of pelta-sim\n"
    "  FILE.pelta      open these measurement files in the window\n"
    "  -h, --help      show this help and exit\n"
    "  -v, --version   show the program's version and exit\n";

// True when argument equals either spelling exactly; strcmp returns zero on a match, hence the
// negations.
bool isAny(const char *argument, const char *a, const char *b) { return !std::strcmp(argument, a) || !std::strcmp(argument, b); }

} // namespace

std::optional<int> AnswerInformationSwitches(int argc, char *argv[])
{
    // Starts at 1 to skip the program name; other arguments do not end the scan, so "pelta
    // file.pelta -v" still prints the version.
    for (int i = 1; i < argc; ++i) {
        if (isAny(argv[i], "--help", "-h")) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (isAny(argv[i], "--version", "-v")) {
            std::printf("pelta %s\n", PeltaFileVersion);
            return 0;
        }
    }
    return std::nullopt;
}
