#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>

// A realistic synagogue for the benchmark programs: members with Hebrew and Latin names drawn
// from lists of hundreds, families (head, spouse, children), varied addresses, phones, e-mails and
// birth dates (some after nightfall), memorial days (some on the days a year may lack) and private
// events, money movements of every transaction type over twenty years (commitments of both kinds,
// payments by every means, deferred cheques, offerings, income, expenses, investments, fund
// transfers as pairs, printed and hand-written receipts, sub types, deleted rows), honours read
// on every Saturday and festival of those years, and seats per Hebrew year. The same size and
// seed always give the same databases.
namespace bench {

struct SynagogueSize
{
    int members = 5000;
    int movements = 200000; // money rows, transfer pairs counted as two
    int years = 20; // Hebrew years of movements, honours and seats, ending with lastHebrewYear
    int lastHebrewYear = 5786;
    int seats = 3000; // seat assignments over all the years
    int honoursPerSaturday = 10; // aliyot and other honours of one reading
    int memorialsPerHundredMembers = 160;
    int privateEventsPerHundredMembers = 50;

    // The default synagogue scaled to a member count: movements, seats and memorial days grow
    // with it.
    static SynagogueSize scaled(int members);
};

struct Synagogue
{
    QString folder; // the installation folder: folder/db/info1.tmr and folder/db/info2.tmr
    QString mainDb;
    QString reportsDb;
    int members = 0;
    int movements = 0;
    int honours = 0;
    int memorials = 0;
    int privateEvents = 0;
    int seats = 0;
    std::int64_t lastReceipt = 0; // the highest printed receipt number
};

// Creates folder/db with both databases, made by the program's own schema, and fills the main
// one. The folder must not hold them yet. Exits the process with a message on any failure: a
// benchmark cannot go on without its data.
Synagogue generateSynagogue(const QString& folder, const SynagogueSize& size = {}, std::uint32_t seed = 5786);

// The Hebrew year of a serial day (days from 1899-12-30), for benchmarks that choose a year.
int hebrewYearOfSerial(double serial);

// The civil serial day of 1 Tishrei of a Hebrew year.
double serialOfNewYear(int hebrewYear);

// Takes "--members=N" off the command line before the benchmark library reads it; the member
// count given, or members when there is none.
int takeMemberCount(int& argc, char** argv, int members);

// Takes "--synagogue=FOLDER" out of argv (argc counts what is left) and returns FOLDER, empty when
// it is not given: an installation folder whose db/ holds a synagogue, used as it is.
QString takeSynagogueFolder(int& argc, char** argv);

// "load average 0.42 0.37 0.30" of the machine right now, for the head of a benchmark's output.
QString loadAverageText();

// A line of /proc/self/status in megabytes: VmHWM (the peak resident memory), VmRSS (now) or
// RssAnon (of that, what is not mapped from files); 0 where it cannot be read.
double statusMegabytes(const char* key);

// The synagogue a benchmark runs on: folder when one is given, else a synagogue of members members
// made in scratch. Prints which, and returns its folder.
QString synagogueFolder(const QString& folder, const QTemporaryDir& scratch, int members);

// One figure of a benchmark as a line that scripts read (scripts/bench-growth.sh compares a run on
// 5,000 members with one on 50,000): "figure", the work, our figure and the baseline's (nan where the
// work has none) and the unit, separated by tabs.
void printFigure(const char* work, double ours, double baseline, const char* unit = "ms");

} // namespace bench
