#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace backup {

// The backup tool's one window: asks whether to back up the database. Yes runs the backup and
// shows its outcome; a saved backup closes the window (ending the program), a failed one leaves
// it open for another try. No, Esc and the close box end the program.
class frmMain : public QDialog
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    explicit frmMain(
        Clock clock = [] { return QDateTime::currentDateTime(); }, QWidget* parent = nullptr);

    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void cmdOK_Click();

    Clock m_clock;
    QLabel* m_label1;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace backup
