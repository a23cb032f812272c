#pragma once

#include "backup/backupjob.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace backup {

// The backup tool's one window: asks whether to back up the database. Yes runs the backup and
// shows its outcome; a saved backup closes the window (ending the program), a failed one leaves
// it open for another try. No, Esc and the close box end the program. The backup runs beside the
// window, which keeps painting with its buttons disabled and cannot be closed until it ends.
class frmMain : public QDialog
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // The work behind Yes: the backup of an installation folder at a time.
    using Job = std::function<BackupResult(const QString& installFolder, const QDateTime& now)>;
    explicit frmMain(
        Clock clock = [] { return QDateTime::currentDateTime(); }, QWidget* parent = nullptr, Job job = {});

    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    bool isBusy() const { return m_busy; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdOK_Click();

    Clock m_clock;
    Job m_job;
    bool m_busy = false;
    QLabel* m_label1;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace backup
