#pragma once

#include "bench/common/synagogue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Times of repeated work for a benchmark's closing table: each repetition's mean seconds per
// iteration are kept by name, and the table compares the medians of "NAME/ours" and
// "NAME/baseline" in one run.
namespace bench {

class Timings
{
public:
    void add(const std::string& name, double seconds) { m_samples[name].push_back(seconds); }

    // The median of the repetitions, NaN when the work never ran.
    double median(const std::string& name) const
    {
        const auto found = m_samples.find(name);
        if (found == m_samples.end() || found->second.empty())
            return std::nan("");
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::size_t runs(const std::string& name) const
    {
        const auto found = m_samples.find(name);
        return found == m_samples.end() ? 0 : found->second.size();
    }

    // One row per work that ran on both sides: our median, the baseline's, their ratio and the
    // number of runs, in milliseconds.
    void printComparison(const std::vector<std::string>& works, const char* oursLabel = "ours",
        const char* baselineLabel = "baseline") const
    {
        std::printf("\n%-58s %12s %12s %7s %5s\n", "work (median of runs)", oursLabel, baselineLabel, "ratio", "runs");
        for (const std::string& work : works) {
            const double ours = median(work + "/ours");
            const double base = median(work + "/baseline");
            if (std::isnan(ours) && std::isnan(base))
                continue;
            std::printf("%-58s %9.3f ms %9.3f ms %7.2f %5zu\n", work.c_str(), ours * 1e3, base * 1e3, ours / base,
                runs(work + "/ours"));
        }
        for (const std::string& work : works) {
            const double ours = median(work + "/ours");
            const double base = median(work + "/baseline");
            if (!std::isnan(ours) || !std::isnan(base))
                printFigure(work.c_str(), ours * 1e3, base * 1e3);
        }
    }

private:
    std::map<std::string, std::vector<double>> m_samples;
};

// No work between iterations.
struct NoReset
{
    void operator()() const { }
};

// Runs the work once per iteration of the state and records the mean seconds per iteration of
// this repetition under the name. A reset, when given, runs untimed after each iteration, so that
// work that changes the data (rows it adds) starts every iteration from the same state.
template <typename Work, typename Reset = NoReset>
void timed(benchmark::State& state, Timings& timings, const std::string& name, Work work, Reset reset = {})
{
    double total = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++n;
        if constexpr (!std::is_same_v<Reset, NoReset>) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
    if (n > 0)
        timings.add(name, total / double(n));
}

} // namespace bench
