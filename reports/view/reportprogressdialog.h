#pragma once

#include "reports/engine/reportprogress.h"

#include <QElapsedTimer>
#include <QPointer>

class QString;
class QWidget;
class frmProgressDlg;

// A report run's progress shown in the program's wait dialog, whose Cancel button sets the
// process-wide cancel flag.
class ReportProgressDialog : public ReportProgress
{
public:
    explicit ReportProgressDialog(QWidget* owner);
    ~ReportProgressDialog() override;

    // The dialog's title and words, where the wait is not for a report to be made.
    void setTitle(const QString& text);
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
    // The bar and the window events are brought up to date a few dozen times a second, not once
    // per row: enough for a Cancel to act at once.
    int m_maximum = 1;
    int m_value = 0;
    QElapsedTimer m_sinceEvents;
};
