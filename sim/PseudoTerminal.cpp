#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

TPseudoTerminal::~TPseudoTerminal()
{
    close();
}

bool TPseudoTerminal::open(QString &error)
{
    FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FMaster < 0) {
        error = systemError("posix_openpt");
        return false;
    }
    if (grantpt(FMaster) != 0 || unlockpt(FMaster) != 0) {
        error = systemError("grantpt/unlockpt");
        close();
        return false;
    }
    const char *name = ptsname(FMaster);
    if (!name) {
        error = systemError("ptsname");
        close();
        return false;
    }
    FClientPath = QString::fromLocal8Bit(name);
    FClient = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FClient < 0) {
        error = systemError("open client side");
        close();
        return false;
    }
    termios raw{};
    tcgetattr(FClient, &raw);
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    tcsetattr(FClient, TCSANOW, &raw);
    // Non-blocking: a reply that nobody reads must never stall the loop.
    fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    return true;
}

void TPseudoTerminal::close()
{
    // The master goes first: that is the hang-up the client sees.
    if (FMaster >= 0)
        ::close(FMaster);
    if (FClient >= 0)
        ::close(FClient);
    FMaster = FClient = -1;
}

int TPseudoTerminal::unreadByClient() const
{
    if (FClient < 0)
        return 0;
    // Written bytes reach the client's queue through a kernel worker, which
    // a busy machine can hold back for many milliseconds; FIONREAD does not
    // count them meanwhile. A poll() on the client side hands them over
    // first, so that a reply in transit is never taken for a reply read.
    pollfd client{FClient, POLLIN, 0};
    ::poll(&client, 1, 0);
    int count = 0;
    if (ioctl(FClient, FIONREAD, &count) != 0)
        return 0;
    return count;
}
