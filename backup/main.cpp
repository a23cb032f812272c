// TheTamrelBackUp: asks once, then writes a checked, compacted, time-stamped copy of the main
// database beside it.

#include "backup/frmmain.h"
#include "core/msgbox.h"
#include "platform/win/msgboxdialog.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // A file-size limit makes a write fail with an error the backup reports, instead of ending
    // the program in the middle of a copy.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TheTamrelBackUp"));
    mdlGUI::setMsgBoxHandler(&platform::win::showMessageBox);
    backup::frmMain window;
    window.exec();
    return 0;
}
