#pragma once

// The process's resident memory as the system counts it: what a user sees in a task manager.

#include <cstdio>
#include <cstring>

namespace rq::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline long long processStatusBytes(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long long kilobytes = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%lld", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}

inline long long residentBytes()
{
    return processStatusBytes("VmRSS");
}

// The highest resident size since the last resetResidentPeak().
inline long long residentPeakBytes()
{
    return processStatusBytes("VmHWM");
}

// Starts a new peak from the present resident size.
inline void resetResidentPeak()
{
    if (std::FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

} // namespace rq::bench
