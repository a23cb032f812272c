// The check of the database files at start, as the program wires it, beside its main window: the
// window is drawn first, goes on turning while the files are read, and shows that they are being
// checked; nothing is written until the check has found them sound.
#include "programwindowsfixture.h"

#include "app/startupsteps.h"
#include "core/mdlmain.h"
#include "tests/core/db/lockholder.h"
#include "ui/frmmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include <functional>

namespace {

class StartupCheck : public ProgramWindowsTest
{
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        m_saved = mdlMain::startupSteps();
        // As start-up leaves the files it opened: their writes held until their check.
        gdbMain->holdWrites(true);
    }
    void TearDown() override
    {
        mdlMain::startupSteps() = m_saved;
        ProgramWindowsTest::TearDown();
    }

    // Turns the event loop until done() holds; false when it never did (a bound, not a measure).
    static bool turnUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    static bool writeRefused()
    {
        try {
            gdbMain->Execute(QStringLiteral("UPDATE Members SET Family = Family"));
            return false;
        } catch (const db::DbError& e) {
            return (e.code() & 0xff) == 8; // read-only
        }
    }

    mdlMain::StartupSteps m_saved;
};

} // namespace

// The reports database held by another program keeps the check reading: meanwhile the main window
// turns and says that the files are being checked, accepts no command, and every write is refused.
// Once the file is free the check ends, the window is enabled and the start-up's writes follow.
// Before, the check ran on the window's own thread: the window stood frozen, grey and silent, until
// the check ended (seconds on a large synagogue).
TEST_F(StartupCheck, TheWindowTurnsAndTellsTheCheckWhileTheFilesAreReadAndNothingIsWrittenMeanwhile)
{
    LockHolder other(mdlDB::ReportsDbPath());
    mdlMain::StartupSteps& steps = mdlMain::startupSteps();
    wireStartupSteps(steps);
    int settled = 0;
    steps.settle = [&settled] { ++settled; };
    steps.showMainWindow();
    QPointer<frmMain> main = g_frmMainForm.data();
    ASSERT_TRUE(main);
    const auto note = [&] {
        auto* shown = main ? main->findChild<QWidget*>(QStringLiteral("databaseCheck")) : nullptr;
        return shown && shown->isVisible() ? shown : nullptr;
    };

    ASSERT_TRUE(turnUntil([&] { return note() != nullptr || !m_prompts.isEmpty(); }))
        << "the window never showed the check";
    ASSERT_TRUE(note()) << "the check ended before the window turned: " << m_prompts.join(' ').toStdString();
    EXPECT_NE(note()->findChild<QLabel*>()->text().indexOf(T(4305)), -1);
    // A posted event is delivered while the check reads: the window's thread is free.
    bool delivered = false;
    QMetaObject::invokeMethod(
        main, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(turnUntil([&] { return delivered; }));
    EXPECT_TRUE(note()) << "still reading while the file is held";
    EXPECT_FALSE(main->isEnabled()) << "no command starts before the check has ended";
    EXPECT_TRUE(writeRefused()) << "no write before the check has ended";
    EXPECT_EQ(settled, 0);

    other.release();
    ASSERT_TRUE(turnUntil([&] { return main && main->isEnabled(); })) << m_prompts.join(' ').toStdString();
    EXPECT_TRUE(m_prompts.isEmpty());
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(writeRefused()) << "writes go once the files are found sound";
    // Gone without its close, whose clean-up would close what the fixture holds.
    delete main.data();
}
