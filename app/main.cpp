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
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {
void writeMarker(const QString& file, const char* text)
{
    try {
        writeWholeFile(file, QByteArray(text));
    } catch (const FileError&) {
        // The benchmark that asked for the marker finds none and says so.
    }
}

// For the start-up benchmark: when TAMREL_BENCH_GAP_LOG names a file, the longest time that the
// event loop of the program's thread did not turn, from the main window's first paint until the
// check of the database files has ended and what follows it has run, is written there in
// milliseconds: the longest time between two ticks of a 10 ms timer.
class EventLoopGapProbe : public QObject
{
public:
    explicit EventLoopGapProbe(QString file)
        : m_file(std::move(file))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &EventLoopGapProbe::tick);
    }
    void start()
    {
        if (m_file.isEmpty() || m_clock.isValid())
            return;
        m_clock.start();
        m_timer.start(10);
    }
    // The check has ended: the next tick, after whatever runs next on this turn, gives the last gap.
    void end() { m_ending = true; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        if (!m_ending)
            return;
        m_timer.stop();
        writeMarker(m_file, QByteArray::number(m_longest / 1e6, 'f', 1).append('\n').constData());
    }

    QString m_file;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    bool m_ending = false;
};

// For the start-up benchmark: when TAMREL_BENCH_PAINT_LOG names a file, the program creates it once
// main window has first been painted, so that a parent process can time start to painted.
class FirstPaintMarker : public QObject
{
public:
    FirstPaintMarker(QString file, EventLoopGapProbe& probe)
        : m_file(std::move(file))
        , m_probe(probe)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !m_seen && widget && g_frmMainForm
            && widget->window() == g_frmMainForm.data()) {
            m_seen = true;
            // After the whole paint pass of this round of events.
            QTimer::singleShot(0, this, [this] {
                writeMarker(m_file, "painted\n");
                m_probe.start();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_file;
    EventLoopGapProbe& m_probe;
    bool m_seen = false;
};

// A check whose sound conclusion is followed by passed.
class MarkedCheck : public mdlMain::DatabaseCheck
{
public:
    MarkedCheck(std::unique_ptr<mdlMain::DatabaseCheck> check, std::function<void()> passed)
        : m_check(std::move(check))
        , m_passed(std::move(passed))
    {
    }
    bool readingEnded() const override { return m_check->readingEnded(); }
    void conclude() override
    {
        m_check->conclude();
        m_passed();
    }

private:
    std::unique_ptr<mdlMain::DatabaseCheck> m_check;
    std::function<void()> m_passed;
};
} // namespace

int main(int argc, char* argv[])
{
    platform::win::keepSystemTimeZone();
    FailureBoundaryApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TheTamrel"));
    QApplication::setQuitOnLastWindowClosed(true);
    const QString paintMarker = qEnvironmentVariable("TAMREL_BENCH_PAINT_LOG");
    EventLoopGapProbe gapProbe(qEnvironmentVariable("TAMREL_BENCH_GAP_LOG"));
    FirstPaintMarker marker(paintMarker, gapProbe);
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
    checkDatabases = [] { return mdlMain::checkConcludedBy([] { mdlDB::AllowWritesUnchecked(); }); };
#endif
    // For the start-up benchmark: TAMREL_BENCH_CHECKED_LOG names a file created once the database
    // files have passed their check.
    if (const QString checkedMarker = qEnvironmentVariable("TAMREL_BENCH_CHECKED_LOG"); !checkedMarker.isEmpty()) {
        checkDatabases
            = [start = checkDatabases, checkedMarker, &gapProbe]() -> std::unique_ptr<mdlMain::DatabaseCheck> {
            return std::make_unique<MarkedCheck>(start(), [checkedMarker, &gapProbe] {
                writeMarker(checkedMarker, "checked\n");
                gapProbe.end();
            });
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
