#pragma once

class QObject;
class QWidget;

namespace mdlGUI {

// Orders the Tab chain of a window by where its controls stand once laid out and mirrored: rows
// top to bottom, and within a row right to left when the window lays out right to left, else left
// to right. A tab widget's bar comes before its pages, which follow in their own order; the
// controls of a page, a group box, a nested layout or any other container stay together. Pages
// not shown are laid out first so that their controls are ordered by their real places.
void orderTabsByPosition(QWidget* window);

// Orders the Tab chain of every dialog each time it is shown, after the dialog's own show handling
// (loading, mirroring) has run. Installed once on the application object.
void installDialogTabOrder(QObject* application);

} // namespace mdlGUI
