#include "msgbox.h"

#include "errortext.h"
#include "globals.h"
#include "log.h"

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

namespace {
int logAndShow(const QString& logLine, const QString& text, int style, const QString& title)
{
    mdlPublic::WriteLog(logLine);
    return MsgBoxEx(text, MsgBoxRtlFlags(style), title);
}
} // namespace

int ShowFailure(const QString& text, int style, const QString& title) { return logAndShow(text, text, style, title); }

int ShowFailure(
    const QString& prefix, const std::exception& e, int style, const QString& title, const QString& logContext)
{
    const QString text = prefix + mdlDB::userErrorText(e);
    return logAndShow(logContext + text, text, style, title);
}

void ShowFailures(const QStringList& texts, int style, const QString& title)
{
    for (const QString& text : texts)
        ShowFailure(text, style, title);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler) { return std::exchange(handlerSlot(), std::move(handler)); }

} // namespace mdlGUI
