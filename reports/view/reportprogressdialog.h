#pragma once

#include "reports/engine/reportprogress.h"

#include <QElapsedTimer>
#include <QPointer>

class QString;
class QWidget;
class frmProgressDlg;

// A report run's progress shown in the program's wait dialog, whose Cancel button sets the
// process-wide cancel flag. While processEvents lets the window events run, the dialog alone takes
// the user's input (its Cancel by the mouse, Space or Enter, and Esc, which presses Cancel); a
// click, key or shortcut meant for any other window is dropped, since it would start work inside
// the run (a statement on a connection whose progress handler runs, or a second run), and a press on
// another window or its activation brings the dialog back to the front with the keyboard. The dialog
// is kept above a window that shows, where its owner hides while it runs.
class ReportProgressDialog : public ReportProgress
{
public:
    explicit ReportProgressDialog(QWidget* owner);
    ~ReportProgressDialog() override;

    // The dialog's title and words, where the wait is not for a report to be made.
    void setTitle(const QString& text);
    // While it shows, the dialog stays above its owner's window (a dialog that waits for it): that
    // window takes no input, and when it is raised or activated all the same (a click on it, the
    // window manager), the dialog is raised and activated again, so that its Cancel stays in sight.
    void keepAboveOwner();
    // The dialog shows no Cancel: for a wait that cannot stop half-way.
    void hideCancel();
    void show() override;
    void close() override;
    void setRange(int minimum, int maximum) override;
    int maximum() const override;
    int value() const override;
    void setValue(int value) override;
    void processEvents() override;
    bool cancelled() const override;
    void clearCancel() override;

private:
    QPointer<frmProgressDlg> m_dialog;
    QPointer<QWidget> m_owner;
    // The bar and the window events are brought up to date a few dozen times a second, not once
    // per row: enough for a Cancel to act at once.
    int m_maximum = 1;
    int m_value = 0;
    QElapsedTimer m_sinceEvents;
};
