#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <Qt>

class QPainter;

// The program's banner, shared by the splash window and the about box: a gradient from a pale to a
// sky blue, and the program's name in bold dark blue.
namespace mdlGUI {

// Fills area with the banner's gradient, pale at start and sky blue at end.
void paintBannerBackground(QPainter& p, const QRect& area, const QPointF& start, const QPointF& end);

// The program's name (UI text 11, or "TheTamrel" when the language library lacks it) in bold dark
// blue of pointSize points, placed in box by alignment.
void paintBannerTitle(QPainter& p, const QRectF& box, Qt::Alignment alignment, int pointSize);

} // namespace mdlGUI
