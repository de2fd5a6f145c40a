// pelta-meter-sim: stands in for the bench multimeter on a TCP port.
#include "MeterOptions.h"
#include "MeterServer.h"

#include "PeltaVersion.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelta-meter-sim"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(PeltaFileVersion));
    std::signal(SIGPIPE, SIG_IGN); // a reader of stdout that goes away is no reason to die
    QString error;
    const std::optional<TMeterOptions> options = ParseMeterOptions(app.arguments(), error);
    if (!options) {
        std::fprintf(stderr, "pelta-meter-sim: %s\n", qPrintable(error));
        return 2;
    }
    TMeterServer server(*options);
    return server.run();
}
