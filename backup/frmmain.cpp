#include "backup/frmmain.h"

#include <algorithm>
#include <thread>

#include "backup/backupjob.h"
#include "core/msgbox.h"
#include "platform/win/plaintext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace backup {

namespace {
// Places given in twips: 1440 to an inch, at the screen's logical resolution.
int px(int twips, int dpi) { return (twips * dpi + 720) / 1440; }
} // namespace

frmMain::frmMain(Clock clock, QWidget* parent, Job job)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_clock(std::move(clock))
    , m_job(job ? std::move(job)
                : Job([](const QString& installFolder, const QDateTime& now) { return runBackup(installFolder, now); }))
{
    setWindowTitle(QStringLiteral("Confirmation"));
    const int dpi = logicalDpiX();
    setFixedSize(px(4680, dpi), px(930, dpi));

    m_label1 = new platform::win::PlainLabel(QStringLiteral("Do you want to backup TheTamrel database?"), this);
    // The question keeps its place but is never cut: where the screen font is wider than the one the
    // layout was drawn for, the label and the window grow to the text.
    const int textWidth = m_label1->fontMetrics().horizontalAdvance(m_label1->text()) + 4;
    const int labelWidth = std::max(px(3375, dpi), textWidth);
    m_label1->setGeometry(
        px(600, dpi), px(120, dpi), labelWidth, std::max(px(255, dpi), m_label1->sizeHint().height()));
    if (px(600, dpi) + labelWidth + px(120, dpi) > width())
        setFixedSize(px(600, dpi) + labelWidth + px(600, dpi), height());
    m_cmdOK = new QPushButton(QStringLiteral("Yes"), this);
    m_cmdOK->setGeometry(px(960, dpi), px(480, dpi), px(1095, dpi), px(375, dpi));
    m_cmdCancel = new QPushButton(QStringLiteral("No"), this);
    m_cmdCancel->setGeometry(px(2280, dpi), px(480, dpi), px(1095, dpi), px(375, dpi));
    // No is the default button; Esc (the dialog's reject) chooses No as well.
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel->setDefault(true);
    m_cmdCancel->setFocus();

    connect(m_cmdOK, &QPushButton::clicked, this, &frmMain::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::cmdOK_Click()
{
    if (m_busy)
        return;
    // A backup of a large database takes a while: it runs on a thread of its own while this window
    // keeps painting; the buttons are disabled and the window cannot be closed until it ends, so
    // the outcome is always told.
    m_busy = true;
    m_cmdOK->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString installFolder = readInstallFolder();
    const QDateTime now = m_clock();
    BackupResult result;
    QEventLoop waiting;
    std::thread worker([&] {
        result = m_job(installFolder, now);
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    m_cmdOK->setEnabled(true);
    m_cmdCancel->setEnabled(true);
    m_busy = false;
    mdlGUI::MsgBoxEx(
        result.message, result.saved ? mdlGUI::vbInformation : mdlGUI::vbCritical, QStringLiteral("TheTamrelBackUp"));
    if (result.saved)
        accept();
}

void frmMain::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace backup
