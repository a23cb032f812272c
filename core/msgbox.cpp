#include "msgbox.h"

#include "globals.h"

#include <utility>

namespace mdlGUI {

namespace {
MsgBoxHandler& handlerSlot()
{
    static MsgBoxHandler handler;
    return handler;
}
} // namespace

int defaultButtonOf(int buttons)
{
    const int kind = buttons & 0xF;
    const int defaultIndex = (buttons & 0xF00) >> 8; // 0, 1 or 2
    static const int order[][3] = {
        { vbOK, vbOK, vbOK },
        { vbOK, vbCancel, vbCancel },
        { vbAbort, vbRetry, vbIgnore },
        { vbYes, vbNo, vbCancel },
        { vbYes, vbNo, vbNo },
        { vbRetry, vbCancel, vbCancel },
    };
    if (kind > 5)
        return vbOK;
    return order[kind][defaultIndex > 2 ? 0 : defaultIndex];
}

int MsgBoxEx(const QString& prompt, int buttons, const QString& title)
{
    if (auto& handler = handlerSlot())
        return handler(prompt, buttons, title);
    return defaultButtonOf(buttons);
}

int MsgBoxRtlFlags(int style) { return gblnRTL ? (style | vbMsgBoxRight | vbMsgBoxRtlReading) : style; }

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler) { return std::exchange(handlerSlot(), std::move(handler)); }

} // namespace mdlGUI
