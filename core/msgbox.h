#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace mdlGUI {

// Button codes returned by a message box.
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Style flags (the platform's message-box flags).
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbMsgBoxRight = 0x80000,
    vbMsgBoxRtlReading = 0x100000,
};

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

// Shows a caught failure once, where a command or window reports it: writes text to the log and
// shows it in a message box with style, to which the right-to-left flags are added under a
// right-to-left UI. The one way a failure reaches the user; returns the button code.
int ShowFailure(const QString& text, int style = vbOKOnly, const QString& title = QString());
// The same for prefix followed by the text of e in the user's language (mdlDB::userErrorText): a
// common cause of the data layer or the file system (read-only, locked, full, missing, damaged) in
// the UI language, with the engine's own text after it; any other failure's own description. A
// window's catch block shows every failure through here and never builds its own box around e.
int ShowFailure(const QString& prefix, const std::exception& e, int style = vbOKOnly, const QString& title = QString());

// Shows each of the failures that code below the windows kept, once and in order (see ShowFailure).
void ShowFailures(const QStringList& texts, int style = vbOKOnly, const QString& title = QString());

// The button a box with this style returns when nobody chooses (its default button).
int defaultButtonOf(int buttons);

} // namespace mdlGUI
