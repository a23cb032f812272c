// Another copy of the program for the start-up tests: takes the single-instance lock of the
// installation folder given as its argument as the program's start-up does, says "owner" or "refused"
// on its standard output, and keeps what it took until its standard input ends or it is killed.

#include "core/globals.h"
#include "core/mdlmain.h"
#include "platform/win/instanceguard.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    g_sProgramFolder = QString::fromLocal8Bit(argv[1]);
    mdlGUI::CreateInstanceMutex();
    std::puts(mdlMain::instanceGuard()->ownsLock() ? "owner" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    return 0;
}
