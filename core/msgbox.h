#pragma once

#include "platform/win/msgboxstyle.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace mdlGUI {

// The button codes and style flags of a message box (vbOK ..., vbCritical ..., vbMsgBoxRtlReading).
using platform::win::MsgBoxResult;
using platform::win::MsgBoxStyle;
using enum platform::win::MsgBoxResult;
using enum platform::win::MsgBoxStyle;

// Shows one modal message box and returns the button code. Every message and question of the
// program goes through here. The shown box comes from the installed handler: the widget layer
// installs a real dialog, tests install a scripted answerer. Without a handler the box is
// answered with its default button.
int MsgBoxEx(const QString& prompt, int buttons = 0, const QString& title = QString());

using MsgBoxHandler = std::function<int(const QString& prompt, int buttons, const QString& title)>;
// Installs the handler and returns the previous one.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

// style with the right-to-left flags (right-aligned text, right-to-left reading) added when the UI is
// right-to-left (gblnRTL); unchanged otherwise.
int MsgBoxRtlFlags(int style);

// A text that a failure message shows the user: a UI text by number, with its subjects filled in
// through FillSubject or FillPath, or a text composed only of such texts (composed). A literal does not
// become one by itself, so that a place or step of the program cannot reach the user's eyes through
// the failure path; the place goes to the log.
class UserText
{
public:
    UserText(int textId); // NOLINT: a UI text number is a user text
    // Fills "%%%<n>" with subject (a name, a number) or path (a file or folder), isolated.
    UserText& arg(int n, const QString& subject);
    UserText& pathArg(int n, const QString& path);
    // A text already composed of UI texts and their isolated subjects (a notice kept below the
    // windows, the text of a failed print).
    static UserText composed(const QString& text);
    const QString& text() const { return m_text; }

private:
    UserText() = default;
    QString m_text;
};

// The text that the failure path shows for e while doing action: the action in the user's language,
// and on the next line the cause (mdlDB::userErrorText: a common cause of the data layer or the file
// system in the user's language naming its file, the engine's own text after it; any other
// failure's description, which never holds the places it passed).
UserText failureText(const UserText& action, const std::exception& e);

// Shows a caught failure once, where the command or window that the user started reports it: the
// failureText of action and e, with style plus the right-to-left flags of a right-to-left UI, under
// the program's title (UI text 11). place (the window and step that failed) and the failure with
// the places it passed go to the log only. The one way a failure reaches the user; a window's catch
// block shows every failure through here and never builds its own box around e. Returns the button.
int ShowFailure(const UserText& action, const std::exception& e, const QString& place, int style = vbOKOnly);
// The same for a failure told without an exception (a notice, a print that did not finish): text is
// shown, and logged after place.
int ShowFailure(const UserText& text, const QString& place, int style = vbOKOnly);

// Shows each failure that code below the windows kept (and logged with its place where it happened),
// once and in order, as ShowFailure does.
void ShowFailures(const QList<UserText>& failures, int style = vbOKOnly);

// Stores the settings of a dialog that are in force for this run already: each store runs in turn;
// the first that fails is told once through the failure path (UI text 4202: applied, not stored, in
// force until the program closes, with its cause), the others still run, and the caller goes on as
// if they were stored. False when one failed. Every dialog that keeps settings stores them here.
bool StoreSettingsForRun(const QString& place, const std::vector<std::function<void()>>& stores);

// The button a box with this style returns when nobody chooses (its default button).
int defaultButtonOf(int buttons);

} // namespace mdlGUI
