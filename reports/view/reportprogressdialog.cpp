#include "reports/view/reportprogressdialog.h"

#include "ui/frmprogressdlg.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// The longest a new wait dialog waits for the window system to show it painted, in milliseconds.
constexpr int kFirstPaintWait = 1000;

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
        if (takesFocusAway(*event)) {
            if (!isWithin(watched, m_dialog) && !isOpenedByTheRun(watched))
                takeFront();
            return false;
        }
        if (!isUserInput(*event))
            return false;
        if (isWithin(watched, m_dialog))
            return escapePresses(watched, *event);
        if (event->type() == QEvent::Close && isWithin(watched, m_owner))
            return false;
        if (isOpenedByTheRun(watched))
            return false;
        if (isPress(*event))
            takeFront();
        return true;
    }

private:
    // A window's activation or a widget's focus: the window manager raises and activates the
    // window a click reached, even though the click itself is dropped.
    static bool takesFocusAway(const QEvent& event)
    {
        return event.type() == QEvent::WindowActivate || event.type() == QEvent::FocusIn;
    }

    static bool isPress(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
        }
    }

    // Whether the object is within a window that the pumped events opened (a message box).
    bool isOpenedByTheRun(const QObject* watched) const
    {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != m_modalBefore && modal != m_dialog && isWithin(watched, modal);
    }

    // A press on another window, or its activation, brings the wait dialog to the front again with
    // the keyboard, so that its Cancel stays in sight and Esc reaches it.
    void takeFront()
    {
        if (!m_dialog || !m_dialog->isVisible() || m_raising)
            return;
        m_raising = true;
        m_dialog->raise();
        m_dialog->activateWindow();
        m_raising = false;
    }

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
    bool m_raising = false;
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

namespace {

// The window the wait dialog is kept above: its owner's window when that shows, else the nearest
// shown window it belongs to, else the active window, else a shown main window. A dialog over a
// hidden window (the wizard hides itself while its report runs) is kept above nothing by the window
// manager, and any window it raises covers it.
QWindow* shownWindowFor(QWidget* owner, const QWidget* dialog)
{
    const auto usable = [dialog](QWidget* w) {
        return w && w != dialog && w->isVisible() && w->windowHandle() ? w->windowHandle() : nullptr;
    };
    for (QWidget* w = owner ? owner->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (QWindow* handle = usable(w))
            return handle;
    if (QWindow* handle = usable(QApplication::activeWindow()))
        return handle;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QWindow* handle = qobject_cast<QMainWindow*>(top) ? usable(top) : nullptr)
            return handle;
    return nullptr;
}

} // namespace

namespace {

// Whether the wait dialog has painted since its window was exposed: a paint of the dialog or of any
// of its widgets while its window shows on the screen. A paint before the exposure reaches no
// screen.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(frmProgressDlg* dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~PaintSeen() override { qApp->removeEventFilter(this); }
    PaintSeen(const PaintSeen&) = delete;
    PaintSeen& operator=(const PaintSeen&) = delete;

    bool painted = false;
    QEventLoop* loop = nullptr; // left once the dialog has painted

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_dialog && m_dialog->windowHandle()
            && m_dialog->windowHandle()->isExposed()) {
            painted = true;
            if (loop)
                loop->quit();
        }
        return false;
    }

private:
    QPointer<frmProgressDlg> m_dialog;
};

} // namespace

void ReportProgressDialog::show()
{
    const bool shownBefore = m_dialog->isVisible();
    QWindow* above = shownWindowFor(m_owner, m_dialog);
    if (above) {
        m_dialog->winId();
        m_dialog->windowHandle()->setTransientParent(above);
    }
    m_dialog->show();
    if (above && m_dialog->windowHandle()->transientParent() != above)
        m_dialog->windowHandle()->setTransientParent(above);
    if (shownBefore) {
        m_dialog->repaint();
        return;
    }
    // A new window shows only once the window system has exposed it (after the window manager
    // mapped it) and it painted; until then the screen holds its empty frame. The work that follows
    // runs no window events for a while, so the dialog waits here for its first paint, with the
    // window events running (the user's input reaching only it), for at most kFirstPaintWait: where the
    // window system never exposes it, the work goes on without it.
    PaintSeen seen(m_dialog);
    m_dialog->repaint();
    if (!seen.painted) {
        const OwnInputOnly gate(m_dialog, m_owner);
        QEventLoop loop;
        seen.loop = &loop;
        QTimer::singleShot(kFirstPaintWait, &loop, &QEventLoop::quit);
        loop.exec();
        seen.loop = nullptr;
    }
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
