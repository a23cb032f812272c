#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The time of a benchmark program's runs, measured by the monotonic clock: the seconds since a
// start, and the median of a run's figures.
namespace bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The middle figure of the runs (the upper one of an even count).
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
