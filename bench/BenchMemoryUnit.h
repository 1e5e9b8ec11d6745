#pragma once

#include <QByteArray>
#include <QFile>

// The memory figures the benchmarks print, from /proc/self/status.
namespace BenchMemory {

// A line of /proc/self/status in kilobytes: "VmRSS" (now) or "VmHWM"
// (the peak); -1 when it cannot be read.
inline long StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace BenchMemory
