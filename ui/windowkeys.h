#pragma once

#include <QKeyEvent>

#include <functional>

namespace mdlGUI {

// The two keys that every window answers in its own way: Esc (cancel or close; an action that does
// nothing keeps the window open) and F1 (the window's help). An empty action leaves its key to the
// window's base class.
struct WindowKeys
{
    std::function<void()> escape;
    std::function<void()> help;
};

// Runs the window's action for Esc or F1 and returns true; false for any other key, or for a key
// whose action is empty.
inline bool handleWindowKey(QKeyEvent* event, const WindowKeys& keys)
{
    const std::function<void()>* action = nullptr;
    if (event->key() == Qt::Key_Escape)
        action = &keys.escape;
    else if (event->key() == Qt::Key_F1)
        action = &keys.help;
    if (!action || !*action)
        return false;
    (*action)();
    return true;
}

} // namespace mdlGUI
