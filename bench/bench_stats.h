#pragma once

// What the frame benchmarks measure with and report: CPU clocks and the
// median, 95th percentile and maximum of a run's samples.

#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

inline qint64 cpuNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// CPU time of the calling thread, in ns.
inline qint64 threadCpuNs() { return cpuNs(CLOCK_THREAD_CPUTIME_ID); }

// CPU time of the whole process (every thread), in ns: the fills the raster
// engine hands to its thread pool count too, waiting for a core does not.
inline qint64 processCpuNs() { return cpuNs(CLOCK_PROCESS_CPUTIME_ID); }

struct Stats {
    double median = 0, p95 = 0, max = 0;
};

inline Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    s.max = v.back();
    return s;
}

} // namespace bench
