#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Set by the progress dialog's Cancel button; long runs clear it before they start and test it
// after each step.
extern bool g_bProgressCancelled;

// The modeless wait dialog of long runs: a message, a progress bar and a Cancel button that only
// sets g_bProgressCancelled (closing is the caller's).
class frmProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit frmProgressDlg(QWidget* owner = nullptr);

    QProgressBar* ProgressBar1() const { return m_progressBar; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QLabel* lblWaitMessage() const { return m_lblWaitMessage; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_lblWaitMessage;
    QProgressBar* m_progressBar;
    QPushButton* m_cmdCancel;
};
