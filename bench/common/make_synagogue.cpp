// Makes a generated synagogue in a folder: folder/db/info1.tmr and folder/db/info2.tmr.
//
//   make_synagogue FOLDER [MEMBERS]

#include "bench/common/synagogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Builds a synagogue in the folder named on the command line, then prints what was written and how
// many seconds it took. The folder may not hold the two database files yet, since
// generateSynagogue ends the program when it cannot create them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_synagogue FOLDER [MEMBERS]\n");
        return 2;
    }
    // std::atoi gives 0 for a text that is no number, so the check below turns that away too.
    const int members = argc > 2 ? std::atoi(argv[2]) : 5000;
    if (members < 1) {
        std::fprintf(stderr, "make_synagogue: MEMBERS must be a whole number above 0\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const bench::Synagogue s
        = bench::generateSynagogue(QString::fromLocal8Bit(argv[1]), bench::SynagogueSize::scaled(members));
    std::printf("%s: %d members, %d movements, %d honours, %d memorial days, %d private events, %d seats "
                "(%.1f s)\n",
        qPrintable(s.mainDb), s.members, s.movements, s.honours, s.memorials, s.privateEvents, s.seats,
        timer.elapsed() / 1000.0);
    return 0;
}
