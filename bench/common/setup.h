#pragma once

#include "bench/common/synagogue.h"
#include "bench/common/timing.h"

#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

class clsAppConf;
struct sqlite3;
struct sqlite3_stmt;

// What the benchmark programs on the generated synagogue share: the synagogue opened as the
// program opens its databases, a plain connection beside it for the baselines, and main()'s shape.
namespace bench {

// Ends the program with the plain library's message when rc is an error.
void check(int rc, sqlite3* db);

// The generated synagogue in a temporary folder that becomes the program's installation folder,
// its databases opened by the program's own database module, and a second, plain connection on
// the main file on the same terms as the program's (cache, memory map, journal), for the
// baselines. Ends the program with a message when any of it fails.
class OpenSynagogue
{
public:
    explicit OpenSynagogue(int members);
    ~OpenSynagogue(); // closes both connections and removes the folder
    OpenSynagogue(const OpenSynagogue&) = delete;
    OpenSynagogue& operator=(const OpenSynagogue&) = delete;

    const Synagogue& synagogue() const { return m_synagogue; }
    QString folder() const { return m_dir.path(); }
    sqlite3* plain() const { return m_plain; }
    // A statement on the plain connection; ends the program when it cannot be prepared.
    sqlite3_stmt* prepare(const char* sql) const;

private:
    QTemporaryDir m_dir;
    Synagogue m_synagogue;
    sqlite3* m_plain = nullptr;
};

// The works a program compares at its end, with the labels of its two sides.
struct Comparison
{
    std::vector<std::string> works;
    const char* oursLabel = "ours";
    const char* baselineLabel = "baseline";
};

// The configuration the program's lists are given: not loaded, every setting its default.
clsAppConf& defaultConf();

// The body of main() after the application object: takes "--members=N" into members, prints the
// load average, runs setUp, the registered benchmarks and then the comparison table.
int runBenchmarks(int& argc, char** argv, int& members, const std::function<void()>& setUp, const Timings& timings,
    const Comparison& comparison);

// runBenchmarks for a program that times one work, ours beside its baseline: its setUp prints the
// member count, runs setUp and registers NAME/ours and NAME/baseline, each timed in milliseconds
// over five repetitions; the table compares the work.
int runOursBesideBaseline(int& argc, char** argv, int& members, const std::function<void()>& setUp,
    const std::string& name, void (*ours)(benchmark::State&), void (*baseline)(benchmark::State&),
    const Timings& timings, const std::string& work);

} // namespace bench
