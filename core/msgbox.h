#pragma once

#include "platform/win/msgboxstyle.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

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

// Shows a caught failure once, where a command or window reports it: writes text to the log and
// shows it in a message box with style, to which the right-to-left flags are added under a
// right-to-left UI. The one way a failure reaches the user; returns the button code.
int ShowFailure(const QString& text, int style = vbOKOnly, const QString& title = QString());
// The same for prefix followed by the text of e in the user's language (mdlDB::userErrorText): a
// common cause of the data layer or the file system (read-only, locked, full, missing, damaged) in
// the UI language, with the engine's own text after it; any other failure's own description. A
// window's catch block shows every failure through here and never builds its own box around e.
// logContext, when given, opens the log line only (the place or step that failed, which the shown
// text does not name), so that the one line holds both.
int ShowFailure(const QString& prefix, const std::exception& e, int style = vbOKOnly, const QString& title = QString(),
    const QString& logContext = QString());

// Shows each of the failures that code below the windows kept, once and in order (see ShowFailure).
void ShowFailures(const QStringList& texts, int style = vbOKOnly, const QString& title = QString());

// The button a box with this style returns when nobody chooses (its default button).
int defaultButtonOf(int buttons);

} // namespace mdlGUI
