#include "app/startupsteps.h"
#include "core/db/databasefiles.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "platform/help/helpviewer.h"
#include "platform/win/environment.h"
#include "platform/win/instanceguard.h"
#include "platform/win/msgboxdialog.h"
#include "ui/failureboundary.h"
#include "ui/frmmain.h"
#include "ui/taborder.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {
void writeMarker(const QString& file, const char* text)
{
    try {
        writeWholeFile(file, QByteArray(text));
    } catch (const FileError&) {
        // The benchmark that asked for the marker finds none and says so.
    }
}

// For the start-up benchmark: when TAMREL_BENCH_PAINT_LOG names a file, the program creates it once
// main window has first been painted, so that a parent process can time start to painted.
class FirstPaintMarker : public QObject
{
public:
    explicit FirstPaintMarker(QString file)
        : m_file(std::move(file))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !m_seen && widget && g_frmMainForm
            && widget->window() == g_frmMainForm.data()) {
            m_seen = true;
            // After the whole paint pass of this round of events.
            QTimer::singleShot(0, this, [this] { writeMarker(m_file, "painted\n"); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_file;
    bool m_seen = false;
};
} // namespace

int main(int argc, char* argv[])
{
    platform::win::keepSystemTimeZone();
    FailureBoundaryApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TheTamrel"));
    QApplication::setQuitOnLastWindowClosed(true);
    const QString paintMarker = qEnvironmentVariable("TAMREL_BENCH_PAINT_LOG");
    FirstPaintMarker marker(paintMarker);
    if (!paintMarker.isEmpty())
        app.installEventFilter(&marker);
    g_sProgramFolder = QCoreApplication::applicationDirPath();

    mdlGUI::setMsgBoxHandler(&platform::win::showMessageBox);
    mdlGUI::installDialogTabOrder(&app);
    platform::win::InstanceGuard::setRaiseHandler(&platform::win::raiseWindowWithCaption);
    platform::help::installHelpWindows();
    wireStartupSteps(mdlMain::startupSteps());
    auto& checkDatabases = mdlMain::startupSteps().checkDatabases;
#ifdef TAMREL_BENCH_WITHOUT_FILE_CHECK
    checkDatabases = [] { mdlDB::AllowWritesUnchecked(); };
#endif
    // For the start-up benchmark: TAMREL_BENCH_CHECKED_LOG names a file created once the database
    // files have passed their check.
    if (const QString checkedMarker = qEnvironmentVariable("TAMREL_BENCH_CHECKED_LOG"); !checkedMarker.isEmpty()) {
        checkDatabases = [check = checkDatabases, checkedMarker] {
            check();
            writeMarker(checkedMarker, "checked\n");
        };
    }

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
