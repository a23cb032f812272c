#include "reports/view/reportprogressdialog.h"

#include "ui/frmprogressdlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

ReportProgressDialog::ReportProgressDialog(QWidget* owner)
    : m_dialog(new frmProgressDlg(owner))
{
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
}

ReportProgressDialog::~ReportProgressDialog() { delete m_dialog; }

void ReportProgressDialog::setTitle(const QString& text)
{
    m_dialog->setWindowTitle(text);
    m_dialog->lblWaitMessage()->setText(text);
}

void ReportProgressDialog::show()
{
    m_dialog->show();
    m_dialog->repaint();
}

void ReportProgressDialog::close() { m_dialog->hide(); }

void ReportProgressDialog::setRange(int minimum, int maximum)
{
    m_maximum = maximum;
    m_dialog->ProgressBar1()->setRange(minimum, maximum);
}

int ReportProgressDialog::maximum() const { return m_maximum; }

int ReportProgressDialog::value() const { return m_value; }

void ReportProgressDialog::setValue(int value) { m_value = value; }

void ReportProgressDialog::processEvents()
{
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < 30)
        return;
    m_dialog->ProgressBar1()->setValue(m_value);
    QApplication::processEvents();
    m_sinceEvents.start();
}

bool ReportProgressDialog::cancelled() const { return g_bProgressCancelled; }

void ReportProgressDialog::clearCancel() { g_bProgressCancelled = false; }
