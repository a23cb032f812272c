/*
 * Switches a window's updates off, and on again at destruction; both objects are held by QPointer,
 * so one that is destroyed in the meantime is skipped.
 */
#include "clsprevwndrefresh.h"

#include <QMetaObject>

void clsPrevWndRefresh::Initialize(QWidget* window, QObject* ctrl)
{
    m_window = window;
    m_ctrl = ctrl;
    if (m_window)
        m_window->setUpdatesEnabled(false);
}

clsPrevWndRefresh::~clsPrevWndRefresh()
{
    // Updates come back before the refresh, because update() does nothing on a widget whose
    // updates are disabled.
    if (m_window)
        m_window->setUpdatesEnabled(true);
    if (!m_ctrl)
        return;
    if (m_ctrl->metaObject()->indexOfMethod("Refresh()") >= 0)
        QMetaObject::invokeMethod(m_ctrl, "Refresh", Qt::DirectConnection);
    else if (auto* widget = qobject_cast<QWidget*>(m_ctrl.data()))
        widget->update();
}
