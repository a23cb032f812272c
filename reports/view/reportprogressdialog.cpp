#include "reports/view/reportprogressdialog.h"

#include "ui/frmprogressdlg.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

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

// Whether an event is the user's input: a click, a key, a wheel, a touch, a shortcut, a drop, or
// the window manager's close.
bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event.spontaneous();
    default:
        return false;
    }
}

// Whether an object is the window, or one of its widgets, actions or shortcuts.
bool isWithin(const QObject* object, const QWidget* window)
{
    if (!window)
        return false;
    const QWindow* handle = window->windowHandle();
    for (; object; object = object->parent())
        if (object == window || (handle && object == handle))
            return true;
    return false;
}

// While a run lets the window events run, only the wait dialog takes the user's input: its Cancel by
// the mouse, by Space or Enter, and Esc, which presses Cancel. A click, a key or a shortcut that
// reached another window (a list, the main window's menu, the window that started the run) would
// start its own work in the middle of the run's statement, on a connection that refuses it, or a
// second run: such input is dropped. The closing of the window the dialog waits for (the viewer
// laying out its pages) still reaches it, as before: it stops its own work. A window that the
// pumped events themselves open (a message box) takes its input, so that it can be answered. Paints
// and timers run as before.
class OwnInputOnly : public QObject
{
public:
    OwnInputOnly(frmProgressDlg* dialog, QWidget* owner)
        : m_dialog(dialog)
        , m_owner(owner ? owner->window() : nullptr)
        , m_modalBefore(QApplication::activeModalWidget())
    {
        qApp->installEventFilter(this);
    }
    ~OwnInputOnly() override { qApp->removeEventFilter(this); }
    OwnInputOnly(const OwnInputOnly&) = delete;
    OwnInputOnly& operator=(const OwnInputOnly&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(*event))
            return false;
        if (isWithin(watched, m_dialog))
            return escapePresses(watched, *event);
        if (event->type() == QEvent::Close && isWithin(watched, m_owner))
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != m_modalBefore && modal != m_dialog && isWithin(watched, modal))
            return false;
        return true;
    }

private:
    // Esc on the dialog presses its Cancel, when it has one in sight.
    bool escapePresses(QObject* watched, QEvent& event)
    {
        if (event.type() != QEvent::KeyPress || !watched->isWidgetType()
            || static_cast<QKeyEvent&>(event).key() != Qt::Key_Escape)
            return false;
        QPushButton* cancel = m_dialog->cmdCancel();
        if (cancel->isVisible() && cancel->isEnabled())
            cancel->click();
        return true;
    }

    QPointer<frmProgressDlg> m_dialog;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_modalBefore;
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

void ReportProgressDialog::hideCancel() { m_dialog->cmdCancel()->hide(); }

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
    {
        const OwnInputOnly gate(m_dialog, m_owner);
        QApplication::processEvents();
    }
    m_sinceEvents.start();
}

bool ReportProgressDialog::cancelled() const { return g_bProgressCancelled; }

void ReportProgressDialog::clearCancel() { g_bProgressCancelled = false; }
