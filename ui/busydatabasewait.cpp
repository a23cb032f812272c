/*
 * Opens the databases in a loop and, while one is locked, puts a modal dialog between two
 * attempts. The dialog knows nothing of databases: it calls the given function on a timer or at a
 * button press and closes as accepted once that returns false. The loop then opens everything
 * anew, because a free file is no proof that the opening will succeed.
 */
#include "ui/busydatabasewait.h"

#include "core/db/databasefiles.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BusyDatabaseWait::BusyDatabaseWait(const QString& file, std::function<bool()> stillBusy, QWidget* parent)
    : QDialog(parent)
    , m_stillBusy(std::move(stillBusy))
{
    setWindowTitle(mdlParashot::GetResString(11));
    setLayoutDirection(gblnRTL ? Qt::RightToLeft : Qt::LeftToRight);
    auto* layout = new QVBoxLayout(this);
    auto* what = new platform::win::PlainLabel(mdlGUI::FillPath(mdlParashot::GetResString(3972), file, 1));
    what->setWordWrap(true);
    // The path reads in its own direction inside the right-to-left sentence.
    what->setTextFormat(Qt::PlainText);
    layout->addWidget(what);
    m_wait = new platform::win::PlainLabel;
    layout->addWidget(m_wait);
    auto* buttons = new QDialogButtonBox;
    m_retry = buttons->addButton(mdlParashot::GetResString(3974), QDialogButtonBox::ActionRole);
    m_quit = buttons->addButton(mdlParashot::GetResString(9), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_retry, &QPushButton::clicked, this, &BusyDatabaseWait::retryNow);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);

    // Started before showWait, which reads the elapsed time from it.
    m_waited.start();
    showWait();
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        showWait();
        // The tick comes about once a second to renew the shown seconds, but the file is tried
        // only when kRetryEveryMs has passed since the last try.
        if (m_waited.elapsed() - m_lastTry >= kRetryEveryMs)
            retryNow();
    });
    m_tick.start();
    setMinimumWidth(480);
}

void BusyDatabaseWait::showWait()
{
    m_wait->setText(mdlGUI::FillSubject(mdlParashot::GetResString(3973), QString::number(waitedSeconds()), 1));
}

void BusyDatabaseWait::retryNow()
{
    // Taken before the try, so the pause counts from its start, and a press of the button also
    // puts off the next automatic try.
    m_lastTry = m_waited.elapsed();
    if (!m_stillBusy())
        accept();
}

bool waitForBusyDatabase(const QString& file, std::function<bool()> stillBusy, QWidget* parent)
{
    BusyDatabaseWait wait(file, std::move(stillBusy), parent);
    return wait.exec() == QDialog::Accepted;
}

mdlMain::DatabasesOpened openDatabasesWaitingWhileBusy(int firstWaitMs, QWidget* parent)
{
    // A try of the waiting dialog is brief, so that the dialog stays responsive.
    constexpr int kRetryWaitMs = 200;
    // Kept outside the loop, since each new attempt may bring the same notice again.
    bool noticeShown = false;
    int waitMs = firstWaitMs;
    for (;;) {
        QString failure;
        QString notice;
        QString busyFile;
        const mdlDB::OpenOutcome outcome = mdlDB::OpenDatabasesUnlessBusy(&failure, &notice, &busyFile, waitMs);
        // Shown before the outcome is looked at, so a notice is not lost when the attempt ends as
        // Busy or Failed.
        if (!notice.isEmpty() && !noticeShown) {
            mdlGUI::ShowFailure(mdlGUI::UserText::composed(notice), QStringLiteral("Open databases: notice"));
            noticeShown = true;
        }
        switch (outcome) {
        case mdlDB::OpenOutcome::Opened:
            return mdlMain::DatabasesOpened::Yes;
        case mdlDB::OpenOutcome::Failed:
            throw VbError(-1, failure);
        case mdlDB::OpenOutcome::Busy:
            break;
        }
        mdlPublic::WriteLog(QStringLiteral("Waiting for the locked database: ") + busyFile);
        // The probe asks only whether the state is still Busy; any other state ends the wait, and
        // the next opening decides between success, failure and a further wait.
        const bool free = waitForBusyDatabase(
            busyFile,
            [busyFile] { return mdlDB::ProbeDatabaseFile(busyFile, kRetryWaitMs) == mdlDB::DbFileState::Busy; },
            parent);
        if (!free)
            return mdlMain::DatabasesOpened::UserQuit;
        waitMs = firstWaitMs;
    }
}
