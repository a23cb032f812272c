#pragma once

#include <QString>

class QMessageBox;

namespace platform::win {

// Builds the modal box of a message-box style: buttons (0-5), icon (16, 32, 48, 64), default button
// (256, 512), right-aligned text (0x80000) and right-to-left reading (0x100000).
void setUpMessageBox(QMessageBox& box, const QString& prompt, int style, const QString& title);
// Shows the box modally and returns the button code (1 OK ... 7 No); closing the box with Escape or
// the window's close button returns Cancel where there is one, else the only button. The program installs
// it as the handler of every message box (mdlGUI::setMsgBoxHandler).
int showMessageBox(const QString& prompt, int style, const QString& title);

// Brings the top-level window whose title is one of captions to the front, or, when none bears one,
// the program's main window; true when a window was brought to the front.
bool raiseWindowWithCaption(const QStringList& captions);

} // namespace platform::win
