#pragma once

#include <QString>

class QWidget;

// What the benchmark programs that run the program's own windows share: the program opened on an
// installation folder as it opens at start (the Hebrew texts, the calendar, the databases, the
// installation's INI file), a window shown to its first paint, and the end of a run that cannot go on.
namespace bench {

// Ends the benchmark program: its name and what went wrong on the error output, exit code 1.
[[noreturn]] void fail(const QString& what);

// The offscreen platform, unless QT_QPA_PLATFORM names another; before the application object.
void offscreenUnlessSet();

// What the program loads at start before it opens an installation: the system's time zone kept,
// the Hebrew texts, the calendar library (registered for this process), right to left, and the
// weekly readings' tables. Ends the program with a message when the texts or the calendar fail.
void openTexts();

// The databases of the installation folder, opened by the program's own database module. Ends the
// program with a message when they cannot be opened.
void openDatabases(const QString& folder);

// openTexts(), then openDatabases(folder).
void openProgram(const QString& folder);

// The installation's INI file at ini, a copy of the distribution's with its default choices (what
// stood there is replaced), and the program's configuration read from it over the main database.
void openConfiguration(const QString& ini);

// Shows the widget and turns the event loop until it has painted.
void showPainted(QWidget& widget);

// The run's synagogue taken from the command line and opened by openProgram. The command line is
// "[--members=N] [--synagogue=FOLDER]", any other argument ending the program; where runs is given,
// "[runs] [--members=N] [FOLDER]" (a number is the count of runs, at least 1, left as it was when not
// given). Prints the load average and which synagogue: FOLDER, else one of N members (5,000 unless
// given) made in a scratch folder that lasts until the program ends. Returns the installation folder.
QString openProgramOnSynagogue(int& argc, char** argv, int* runs = nullptr);

} // namespace bench
