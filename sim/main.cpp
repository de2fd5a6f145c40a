// pelta-sim: stands in for the instrument on a pseudo-terminal.
#include "SimOptions.h"
#include "SimServer.h"

#include "PeltaVersion.h"

#include <QCoreApplication>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Run in the background with stdin (or another standard descriptor) closed,
// the pseudo-terminal would otherwise take its number and be mistaken for it.
void fillClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0)
            open("/dev/null", O_RDWR);
}

} // namespace

int main(int argc, char *argv[])
{
    fillClosedStandardDescriptors();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelta-sim"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(PeltaFileVersion));
    QString error;
    const std::optional<TSimOptions> options = ParseSimOptions(app.arguments(), error);
    if (!options) {
        std::fprintf(stderr, "pelta-sim: %s\n", qPrintable(error));
        return 2;
    }
    return TSimServer(*options).run();
}
