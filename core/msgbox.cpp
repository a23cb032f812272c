/*
 * Turns texts and failures into modal boxes and hands them to one replaceable handler, or answers
 * them with the default button when none is installed. The failure functions write the log first,
 * then pass through show, which adds the right-to-left flags and the title, to MsgBoxEx. The
 * installed handler is the state these functions share, so replacing it redirects every later box.
 */
#include "msgbox.h"

#include "errortext.h"
#include "globals.h"
#include "log.h"
#include "texts.h"
#include "vberror.h"

#include <utility>

namespace mdlGUI {

namespace {
// Returns a reference, so that setMsgBoxHandler replaces the very object MsgBoxEx calls; the
// static is built on first use, whatever the order of static initialisation.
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
    // The row is the button set, the column the default index. Sets with fewer than three buttons
    // repeat their last one, so each index finds a valid code: 0x104 gives row 4, column 1, vbNo.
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
    // The mask lets an index up to 15 through; above 2 it falls back to the first button, which
    // keeps the read inside the row.
    return order[kind][defaultIndex > 2 ? 0 : defaultIndex];
}

int MsgBoxEx(const QString& prompt, int buttons, const QString& title)
{
    if (auto& handler = handlerSlot())
        return handler(prompt, buttons, title);
    return defaultButtonOf(buttons);
}

int MsgBoxRtlFlags(int style) { return gblnRTL ? (style | vbMsgBoxRight | vbMsgBoxRtlReading) : style; }

UserText::UserText(int textId)
    : m_text(mdlParashot::GetResString(textId))
{
}

UserText& UserText::arg(int n, const QString& subject)
{
    m_text = FillSubject(m_text, subject, n);
    return *this;
}

UserText& UserText::pathArg(int n, const QString& path)
{
    m_text = FillPath(m_text, path, n);
    return *this;
}

UserText UserText::composed(const QString& text)
{
    UserText composed;
    composed.m_text = text;
    return composed;
}

UserText failureText(const UserText& action, const std::exception& e)
{
    const QString cause = mdlDB::userErrorText(e);
    // Without the language library there is no action to tell, only the cause.
    return UserText::composed(action.text().isEmpty() ? cause : action.text() + QStringLiteral("\r\n") + cause);
}

namespace {
constexpr int kProgramTitle = 11;

int show(const UserText& text, int style)
{
    return MsgBoxEx(text.text(), MsgBoxRtlFlags(style), mdlParashot::GetResString(kProgramTitle));
}
} // namespace

int ShowFailure(const UserText& action, const std::exception& e, const QString& place, int style)
{
    // Logged before the box opens, since show returns only once the box is answered.
    mdlPublic::WriteLog(place + QStringLiteral(": ") + errorLogText(e));
    return show(failureText(action, e), style);
}

int ShowFailure(const UserText& text, const QString& place, int style)
{
    mdlPublic::WriteLog(place + QStringLiteral(": ") + text.text());
    return show(text, style);
}

void ShowFailures(const QList<UserText>& failures, int style)
{
    for (const UserText& failure : failures)
        show(failure, style);
}

bool StoreSettingsForRun(const QString& place, const std::vector<std::function<void()>>& stores)
{
    constexpr int kSettingsNotKept = 4202;
    bool stored = true;
    for (const std::function<void()>& store : stores) {
        try {
            store();
        } catch (const std::exception& e) {
            // The exchange yields true only for the first failure, so with three failing stores
            // one box appears and two failures are only logged.
            if (std::exchange(stored, false))
                ShowFailure(kSettingsNotKept, e, place);
            else
                mdlPublic::WriteLog(place + QStringLiteral(": ") + errorLogText(e));
        }
    }
    return stored;
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler) { return std::exchange(handlerSlot(), std::move(handler)); }

} // namespace mdlGUI
