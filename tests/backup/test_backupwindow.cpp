#include "fixture.h"
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"

#include "backup/backupjob.h"
#include "backup/frmmain.h"
#include "core/msgbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using testsupport::ensureApp;

const QDateTime kNoon(QDate(2024, 3, 5), QTime(14, 30, 15));

// The backup window over the fixture's installation, with the messages it shows recorded.
class BackupWindow : public BackupFixture
{
protected:
    void SetUp() override
    {
        ensureApp();
        BackupFixture::SetUp();
        m_boxes.unscripted = mdlGUI::vbOK;
        m_window = std::make_unique<backup::frmMain>([] { return kNoon; });
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        for (const QString& title : m_boxes.titles)
            EXPECT_EQ(title, "TheTamrelBackUp");
        BackupFixture::TearDown();
    }

    std::unique_ptr<backup::frmMain> m_window;
    testsupport::ScriptedMsgBox m_boxes;
    QStringList& m_shown = m_boxes.prompts;
};

} // namespace

TEST_F(BackupWindow, AsksOnceWithNoAsItsDefault)
{
    EXPECT_EQ(m_window->windowTitle(), "Confirmation");
    EXPECT_EQ(m_window->cmdOK()->text(), "Yes");
    EXPECT_EQ(m_window->cmdCancel()->text(), "No");
    EXPECT_TRUE(m_window->cmdCancel()->isDefault());
    EXPECT_FALSE(m_window->cmdOK()->isDefault());
}

TEST_F(BackupWindow, NoAndEscEndWithoutChangingAnything)
{
    m_window->cmdCancel()->click();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Rejected);

    m_window->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &esc);
    EXPECT_FALSE(m_window->isVisible());

    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" }));
}

TEST_F(BackupWindow, YesSavesTheBackupTellsItsNameAndEnds)
{
    m_window->cmdOK()->click();
    const QString stem = m_install.filePath("db/info1") + QLocale::system().toString(kNoon, "MMMM dd yyyy, HH mm ss");
    EXPECT_EQ(m_shown,
        QStringList({ QString("Database copy is saved as ") + QChar(0x2066) + stem + ".tmr" + QChar(0x2069)
            + "\r\n\r\nThe database copied: " + QChar(0x2066) + database() + QChar(0x2069) }));
    EXPECT_TRUE(QFile::exists(stem + ".tmr"));
    EXPECT_EQ(rowsOf(stem + ".tmr", "Accountancy"), rowsOf(database(), "Accountancy"));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
}

TEST_F(BackupWindow, AFailureIsShownAndTheWindowWaitsForAnotherTry)
{
    recordInstallFolder(QString());
    m_window->cmdOK()->click();
    EXPECT_EQ(m_shown, QStringList({ "The Tamrel is not properly installed in your computer." }));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" }));

    // Installed now: the same window tries again and saves.
    recordInstallFolder(m_install.path());
    m_window->cmdOK()->click();
    ASSERT_EQ(m_shown.size(), 2);
    EXPECT_TRUE(m_shown[1].startsWith("Database copy is saved as "));
    EXPECT_FALSE(m_window->isVisible());
}

// The per-user install records a folder whose name ends in a blank as it is; beside it stands the
// folder without the blank, another installation. Yes backs up the database of the recorded folder,
// and the message names it; the other installation is not touched.
TEST_F(BackupWindow, TheRecordedFolderIsBackedUpEvenBesideOneWhoseNameLacksItsLastBlank)
{
    const QString recorded = m_install.path() + " ";
    makeInstallation(recorded, "Recorded");
    recordInstallFolder(recorded);
    const QString stamp = QLocale::system().toString(kNoon, "MMMM dd yyyy, HH mm ss");
    m_window->cmdOK()->click();
    const QString backup = recorded + "/db/info1" + stamp + ".tmr";
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_EQ(m_shown[0],
        QString("Database copy is saved as ") + QChar(0x2066) + backup + QChar(0x2069)
            + "\r\n\r\nThe database copied: " + QChar(0x2066) + recorded + "/db/info1.tmr" + QChar(0x2069));
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(rowsOf(backup, "Members"), rowsOf(recorded + "/db/info1.tmr", "Members"));
    EXPECT_TRUE(rowsOf(backup, "Members").first().contains("Recorded1"));
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" })) << "the folder without the blank is not touched";
    EXPECT_FALSE(m_window->isVisible());
}

// A recorded folder that is no installation of the program is refused with the message that names
// it; the window stays for another try and nothing is written.
TEST_F(BackupWindow, ARecordedFolderThatIsNoInstallationIsRefusedAndTheWindowStays)
{
    const QString stale = m_install.path() + " ";
    ASSERT_TRUE(QDir().mkpath(stale + "/db"));
    ASSERT_TRUE(QFile::copy(database(), stale + "/db/info1.tmr"));
    recordInstallFolder(stale);
    m_window->cmdOK()->click();
    EXPECT_EQ(m_shown, QStringList { backup::notAnInstallationMessage(stale, "TheTamrel") });
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(QDir(stale + "/db").entryList(QDir::Files), QStringList({ "info1.tmr" }));
    EXPECT_EQ(dbFolderFiles(), QStringList({ "info1.tmr" }));
}

// A backup of a large database takes seconds: the window keeps answering its events meanwhile, with
// its buttons disabled, and neither Esc nor the close box ends it before the outcome is told.
TEST_F(BackupWindow, WhileTheBackupRunsTheWindowKeepsItsEventsAndCannotBeClosed)
{
    std::atomic<bool> windowAnswered = false;
    bool buttonsDisabled = false;
    bool stayedOpen = false;
    backup::frmMain window([] { return kNoon; }, nullptr,
        [&](const QString& installFolder, const QDateTime& now) {
            // Holds the backup until the window's thread has run a timer (at most 10 s, so that a
            // window that does not answer fails the test rather than hanging it).
            for (int i = 0; i < 1000 && !windowAnswered; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return backup::runBackup(installFolder, now);
        });
    window.show();
    QTimer::singleShot(0, &window, [&] {
        buttonsDisabled = !window.cmdOK()->isEnabled() && !window.cmdCancel()->isEnabled() && window.isBusy();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &esc);
        window.close();
        window.reject();
        stayedOpen = window.isVisible();
        windowAnswered = true;
    });
    window.cmdOK()->click();

    EXPECT_TRUE(windowAnswered);
    EXPECT_TRUE(buttonsDisabled);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].startsWith("Database copy is saved as ")) << m_shown[0].toStdString();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(BackupWindow, TheSavedNameReadsLeftToRightInTheMessageWithAHebrewMonth)
{
    const QDateTime evening(QDate(2026, 12, 15), QTime(14, 20, 45));
    const backup::BackupResult result
        = backup::runBackup(m_install.path(), evening, QLocale(QLocale::Hebrew, QLocale::Israel));
    ASSERT_TRUE(result.saved) << result.message.toStdString();
    const QString month = QString::fromUtf8("דצמבר");
    ASSERT_TRUE(result.backupFile.endsWith("info1" + month + " 15 2026, 14 20 45.tmr"));

    // The pieces of the name, in their order in the file name, must begin left to right on the
    // screen whichever the direction of the message's paragraph.
    const QStringList pieces = { "info1", month, "15", "2026,", "14", "20", "45", ".tmr" };
    for (Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QTextLayout layout(result.message, QApplication::font());
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        qsizetype from = result.message.indexOf("info1");
        qreal lastStart = -1;
        for (const QString& piece : pieces) {
            const qsizetype at = result.message.indexOf(piece, from);
            ASSERT_GE(at, 0) << piece.toStdString();
            // where the piece begins: its left edge, the right edge of the Hebrew month
            const qreal start = line.cursorToX(int(at));
            EXPECT_GT(start, lastStart) << piece.toStdString();
            lastStart = start;
            from = at + piece.size();
        }
    }
}
