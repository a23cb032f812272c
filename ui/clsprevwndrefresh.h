#pragma once

#include <QPointer>
#include <QWidget>

// Redraw guard: while it lives the given window does not redraw; when it goes, the window redraws
// again and the given object is refreshed (its "Refresh" slot when it has one, else a repaint).
class clsPrevWndRefresh
{
public:
    clsPrevWndRefresh() = default;
    clsPrevWndRefresh(QWidget* window, QObject* ctrl) { Initialize(window, ctrl); }
    ~clsPrevWndRefresh();
    clsPrevWndRefresh(const clsPrevWndRefresh&) = delete;
    clsPrevWndRefresh& operator=(const clsPrevWndRefresh&) = delete;

    void Initialize(QWidget* window, QObject* ctrl);

private:
    QPointer<QWidget> m_window;
    QPointer<QObject> m_ctrl;
};
