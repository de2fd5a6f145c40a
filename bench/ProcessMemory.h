// Memory figures of this process, read from /proc.
#pragma once

#include <QFile>

#include <cstring>

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1.
inline long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(std::strlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the
// resident size when told so through clear_refs.
inline void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
