#include "app/startupsteps.h"
#include "core/globals.h"
#include "core/mdlmain.h"
#include "platform/help/helpviewer.h"
#include "platform/win/instanceguard.h"
#include "platform/win/msgboxdialog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TheTamrel"));
    QApplication::setQuitOnLastWindowClosed(true);
    g_sProgramFolder = QCoreApplication::applicationDirPath();

    platform::win::installMessageBoxHandler();
    platform::win::InstanceGuard::setRaiseHandler(&platform::win::raiseWindowWithCaption);
    platform::help::installHelpWindows();
    wireStartupSteps(mdlMain::startupSteps());

    switch (mdlMain::Main()) {
    case mdlMain::StartResult::Running:
        return QApplication::exec();
    case mdlMain::StartResult::Ended:
        return 0;
    case mdlMain::StartResult::Failed:
        break;
    }
    return 1;
}
