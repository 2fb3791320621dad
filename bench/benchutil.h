#pragma once
// What the benchmarks share: they alternate the order of what they compare,
// repeat, and judge on medians, so that a shared machine's changing load
// falls on both sides alike.

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace Bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// Runs first(), then second() in even rounds and the other way round in odd
// ones.
template <typename A, typename B>
void alternate(int round, A &&first, B &&second)
{
    if (round % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// CPU time of the calling thread in ns: what a step costs the GUI thread,
// without the time other processes of a busy machine take from it.
inline qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A "Vm...:" line of /proc/self/status in kB; 0 when unknown.
inline qint64 procStatusKb(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    qint64 kb = 0;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            kb = std::atoll(line + len + 1);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

inline qint64 residentKb() { return procStatusKb("VmRSS"); }
inline qint64 peakResidentKb() { return procStatusKb("VmHWM"); }

// Starts a new peak: the kernel sets VmHWM back to the present VmRSS.
inline bool resetPeakResident()
{
    FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace Bench
