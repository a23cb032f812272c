// Calendar work per call, through a calendar object created by class id, against libhdate doing
// the same work: civil to Hebrew, Hebrew to civil, the portions of every Saturday of a Hebrew
// year, the sunrise and sunset of a day, and creating an object. Prints the figures, then each
// pair's ratio.
//
// Uses its own component registry (a temporary file) with the library of the build. It reads no
// synagogue: "--members=N", which every benchmark takes, changes nothing here.
#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"
#include "platform/com/runtime.h"

#include <benchmark/benchmark.h>
#include <hdate.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct CivilDay
{
    int day, month, year;
};

struct HebDay
{
    int day, month, year; // our numbering (1 Nisan .. 13 Adar II)
    int libMonth; // libhdate's (1 Tishrei .. 14 Adar II)
};

constexpr size_t kSamples = 4096;

const std::vector<CivilDay>& civilDays()
{
    static const std::vector<CivilDay> days = [] {
        std::mt19937 rng(5785);
        std::uniform_int_distribution<int> offset(0, 73000);
        std::vector<CivilDay> v;
        for (size_t i = 0; i < kSamples; ++i) {
            const QDate d = QDate(1900, 1, 1).addDays(offset(rng));
            v.push_back({ d.day(), d.month(), d.year() });
        }
        return v;
    }();
    return days;
}

const std::vector<HebDay>& hebrewDays()
{
    static const std::vector<HebDay> days = [] {
        std::vector<HebDay> v;
        hdate_struct h;
        for (const CivilDay& c : civilDays()) {
            hdate_set_gdate(&h, c.day, c.month, c.year);
            const int m = h.hd_mon;
            const int ours = m <= 6 ? m + 6 : m <= 12 ? m - 6 : (m == 13 ? 12 : 13);
            v.push_back({ h.hd_day, ours, h.hd_year, m });
        }
        return v;
    }();
    return days;
}

Vemora& calendar()
{
    static Vemora* cal = [] {
        if (!kadrix::testing::useTestRegistry()) {
            std::fprintf(stderr, "The calendar library cannot be registered\n");
            std::exit(1);
        }
        return new Vemora(true);
    }();
    return *cal;
}

void CivilToHebrew_Kadrix(benchmark::State& state)
{
    kadrix::IVemora2010* cal = calendar().get();
    const auto& days = civilDays();
    size_t i = 0;
    for (auto _ : state) {
        const CivilDay& c = days[i++ & (kSamples - 1)];
        cal->SetCivilDate(c.day, c.month, c.year);
        std::int16_t d, m, y;
        cal->get_HebrewDay(&d);
        cal->get_HebrewMonth(&m);
        cal->get_HebrewYear(&y);
        benchmark::DoNotOptimize(d + m + y);
    }
}

void CivilToHebrew_libhdate(benchmark::State& state)
{
    hdate_struct h;
    const auto& days = civilDays();
    size_t i = 0;
    for (auto _ : state) {
        const CivilDay& c = days[i++ & (kSamples - 1)];
        hdate_set_gdate(&h, c.day, c.month, c.year);
        benchmark::DoNotOptimize(h.hd_day + h.hd_mon + h.hd_year);
    }
}

void HebrewToCivil_Kadrix(benchmark::State& state)
{
    kadrix::IVemora2010* cal = calendar().get();
    const auto& days = hebrewDays();
    size_t i = 0;
    for (auto _ : state) {
        const HebDay& h = days[i++ & (kSamples - 1)];
        cal->SetHebrewDate(h.day, h.month, h.year);
        std::int16_t d, m, y;
        cal->get_CivilDay(&d);
        cal->get_CivilMonth(&m);
        cal->get_CivilYear(&y);
        benchmark::DoNotOptimize(d + m + y);
    }
}

void HebrewToCivil_libhdate(benchmark::State& state)
{
    hdate_struct r;
    const auto& days = hebrewDays();
    size_t i = 0;
    for (auto _ : state) {
        const HebDay& h = days[i++ & (kSamples - 1)];
        hdate_set_hdate(&r, h.day, h.libMonth, h.year);
        benchmark::DoNotOptimize(r.gd_day + r.gd_mon + r.gd_year);
    }
}

// The weekly portion of every Saturday of one Hebrew year (years cycle through 5660..5860).
void YearOfPortions_Kadrix(benchmark::State& state)
{
    kadrix::IVemora2010* cal = calendar().get();
    int year = 5660;
    for (auto _ : state) {
        cal->SetHebrewDate(1, 7, year);
        std::int16_t w = 0, y = 0, p = 0;
        cal->get_Weekday(&w);
        cal->IncreaseDay(7 - w);
        int sum = 0;
        for (cal->get_HebrewYear(&y); y == year; cal->get_HebrewYear(&y)) {
            cal->get_Parsha(&p);
            sum += p;
            cal->IncreaseDay(7);
        }
        benchmark::DoNotOptimize(sum);
        year = year == 5860 ? 5660 : year + 1;
    }
}

void YearOfPortions_libhdate(benchmark::State& state)
{
    hdate_struct h;
    int year = 5660;
    for (auto _ : state) {
        hdate_set_hdate(&h, 1, 1, year);
        int jd = h.hd_jd + (7 - h.hd_dw);
        hdate_set_jd(&h, jd);
        int sum = 0;
        while (h.hd_year == year) {
            sum += hdate_get_parasha(&h, 0);
            jd += 7;
            hdate_set_jd(&h, jd);
        }
        benchmark::DoNotOptimize(sum);
        year = year == 5860 ? 5660 : year + 1;
    }
}

// Jerusalem, UTC+2.
void SunriseSunset_Kadrix(benchmark::State& state)
{
    kadrix::IVemora2010* cal = calendar().get();
    cal->put_TimeZone(2);
    cal->put_DaylightSavingTime(0);
    const auto& days = civilDays();
    size_t i = 0;
    for (auto _ : state) {
        const CivilDay& c = days[i++ & (kSamples - 1)];
        cal->SetCivilDate(c.day, c.month, c.year);
        double rise, set;
        cal->get_Sunrise(&rise);
        cal->get_Sunset(&set);
        benchmark::DoNotOptimize(rise + set);
    }
}

void SunriseSunset_libhdate(benchmark::State& state)
{
    const auto& days = civilDays();
    size_t i = 0;
    for (auto _ : state) {
        const CivilDay& c = days[i++ & (kSamples - 1)];
        int rise, set;
        hdate_get_utc_sun_time(c.day, c.month, c.year, 31.7667, 35.2333, &rise, &set);
        benchmark::DoNotOptimize(rise + set);
    }
}

// A fresh object by class id (registry look-up, factory, today's date) and its release.
void CreateObject_Kadrix(benchmark::State& state)
{
    calendar();
    for (auto _ : state) {
        com::ComPtr<kadrix::IVemora2010> cal;
        com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, kadrix::IID_IVemora2010, cal.put());
        cal->put_InIsrael(1);
        benchmark::DoNotOptimize(cal.get());
    }
}

void CreateObject_libhdate(benchmark::State& state)
{
    for (auto _ : state) {
        hdate_struct* h = new_hdate();
        benchmark::DoNotOptimize(h);
        delete_hdate(h);
    }
}

// With --benchmark_repetitions, the fastest repetition as well: on a shared machine it is the
// figure least disturbed by other work.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(CivilToHebrew_Kadrix)->ComputeStatistics("min", fastest);
BENCHMARK(CivilToHebrew_libhdate)->ComputeStatistics("min", fastest);
BENCHMARK(HebrewToCivil_Kadrix)->ComputeStatistics("min", fastest);
BENCHMARK(HebrewToCivil_libhdate)->ComputeStatistics("min", fastest);
BENCHMARK(YearOfPortions_Kadrix)->ComputeStatistics("min", fastest);
BENCHMARK(YearOfPortions_libhdate)->ComputeStatistics("min", fastest);
BENCHMARK(SunriseSunset_Kadrix)->ComputeStatistics("min", fastest);
BENCHMARK(SunriseSunset_libhdate)->ComputeStatistics("min", fastest);
BENCHMARK(CreateObject_Kadrix)->ComputeStatistics("min", fastest);
BENCHMARK(CreateObject_libhdate)->ComputeStatistics("min", fastest);

// Prints as usual and keeps each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // A single run's time, or with repetitions the fastest one's.
        for (const Run& run : runs) {
            const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_nanoseconds[run.run_name.function_name] = ns;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                m_nanoseconds[run.run_name.function_name] = ns;
        }
    }

    void printRatios() const
    {
        std::printf("\n%-16s %14s %14s %8s\n", "work", "Kadrix (ns)", "libhdate (ns)", "ratio");
        for (const char* work :
            { "CivilToHebrew", "HebrewToCivil", "YearOfPortions", "SunriseSunset", "CreateObject" }) {
            auto ours = m_nanoseconds.find(std::string(work) + "_Kadrix");
            auto theirs = m_nanoseconds.find(std::string(work) + "_libhdate");
            if (ours == m_nanoseconds.end() || theirs == m_nanoseconds.end())
                continue;
            std::printf(
                "%-16s %14.1f %14.1f %8.2f\n", work, ours->second, theirs->second, ours->second / theirs->second);
        }
        std::printf("(ratio = Kadrix / libhdate; below 1 is faster; with repetitions, of the fastest)\n");
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

} // namespace

int main(int argc, char** argv)
{
    argc = int(std::remove_if(argv + 1, argv + argc, [](const char* a) {
        return std::strncmp(a, "--members=", 10) == 0;
    }) - argv);
    benchmark::Initialize(&argc, argv);
    calendar(); // register and create before timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
