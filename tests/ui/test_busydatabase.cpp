// The start-up's wait for a database file that another program holds locked: the wait is shown,
// the file is tried again until it is free, and the user may quit instead.
#include "tests/core/db/datafixture.h"
#include "tests/core/db/lockholder.h"

#include "core/inifilewrapper.h"
#include "tests/support/application.h"
#include "ui/busydatabasewait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

class BusyDatabaseStart : public DataTest
{
protected:
    BusyDatabaseStart() { m_open = false; }
    void SetUp() override
    {
        testsupport::ensureApp();
        DataTest::SetUp();
        QDir(m_dir.path()).mkpath(QStringLiteral("conf"));
        const QString ini = m_dir.filePath(QStringLiteral("conf/Tamrel.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\r\n");
        file.close();
        g_oIniFile.Initialize(ini, false, true);
        m_shared = m_dir.filePath(QStringLiteral("shared.tmr"));
        ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(m_shared));
        ASSERT_TRUE(g_oIniFile.bSetValue(QStringLiteral("General"), QStringLiteral("DbPath"), m_shared));
    }
    void TearDown() override
    {
        g_oIniFile.Clear();
        DataTest::TearDown();
    }
    // Runs action on the wait dialog once it is shown (polling, as a person would look at it).
    void whenWaitShown(std::function<void(BusyDatabaseWait&)> action)
    {
        auto* poll = new QTimer;
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            if (auto* wait = qobject_cast<BusyDatabaseWait*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                action(*wait);
            }
        });
        poll->start();
    }
    static QString textsOf(QWidget& window)
    {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>())
            texts << label->text();
        return texts.join(u'\n');
    }
    QString m_shared;
};

} // namespace

TEST_F(BusyDatabaseStart, TheWaitIsShownUntilTheFileIsFreeAndThenThatFileOpens)
{
    auto holder = std::make_unique<LockHolder>(m_shared);
    QString shown;
    whenWaitShown([&](BusyDatabaseWait& wait) {
        shown = textsOf(wait);
        // The other program lets go; the wait's own next try finds the file free.
        holder->release();
    });
    EXPECT_EQ(openDatabasesWaitingWhileBusy(200), mdlMain::DatabasesOpened::Yes);
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(m_shared))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(mdlGUI::FillSubject(mdlParashot::GetResString(3973), QStringLiteral("0"), 1)))
        << shown.toStdString();
    EXPECT_EQ(g_sMainDbPath, QFileInfo(m_shared).absoluteFilePath()) << "the configured file, not the local one";
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
}

TEST_F(BusyDatabaseStart, TheUserMayTryAgainAtOnceOrQuit)
{
    LockHolder holder(m_shared);
    int tries = 0;
    whenWaitShown([&](BusyDatabaseWait& wait) {
        const auto buttons = wait.findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            if (button->text() == mdlParashot::GetResString(3974)) {
                button->click(); // still locked: the wait goes on
                ++tries;
            }
        }
        EXPECT_TRUE(wait.isVisible());
        for (QPushButton* button : buttons) {
            if (button->text() == mdlParashot::GetResString(9))
                button->click();
        }
    });
    EXPECT_EQ(openDatabasesWaitingWhileBusy(200), mdlMain::DatabasesOpened::UserQuit);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(!gdbMain || !gdbMain->isOpen()) << "no other database is opened";
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
}
