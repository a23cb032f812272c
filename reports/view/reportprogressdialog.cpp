#include "reports/view/reportprogressdialog.h"

#include "ui/frmprogressdlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

// Raises and activates the wait dialog again whenever the window it watches comes to the front
// while the dialog shows.
class RaiseAgain : public QObject
{
public:
    explicit RaiseAgain(frmProgressDlg* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::ZOrderChange:
            if (m_dialog->isVisible()) {
                m_dialog->raise();
                m_dialog->activateWindow();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmProgressDlg* m_dialog;
};

} // namespace

ReportProgressDialog::ReportProgressDialog(QWidget* owner)
    : m_dialog(new frmProgressDlg(owner))
    , m_owner(owner)
{
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
}

void ReportProgressDialog::keepAboveOwner()
{
    if (!m_owner)
        return;
    m_dialog->setWindowModality(Qt::WindowModal);
    m_owner->window()->installEventFilter(new RaiseAgain(m_dialog));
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
