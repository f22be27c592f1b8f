// What the window's benchmarks report about memory and how they write their figures: resident
// memory now and at its peak, in megabytes, and numbers with a fixed count of decimals whatever
// the C library's locale (QApplication sets it from the environment, so printf's %f would write
// a decimal comma in a Russian session).
#pragma once

#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <charconv>
#include <string>

namespace korvella::bench {

// From /proc: getrusage gives only the peak.
inline double ResidentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : -1;
}

inline double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

inline std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, ec == std::errc{} ? end : buffer);
}

}  // namespace korvella::bench
