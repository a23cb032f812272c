#pragma once

#include <QRect>

class QWidget;

namespace datectl {
// Pixels of a length in twips (1440 to the inch) at the screen's logical dpi.
int twips(int value);
// Places a widget at a design rectangle given in twips.
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Mirrors a widget's left edge inside a container of the given width in pixels
// (new left = width - left - widget width) and sets its reading direction to right-to-left, which
// also swaps left and right text alignment.
void mirrorInside(QWidget* widget, int containerWidth);
} // namespace datectl
