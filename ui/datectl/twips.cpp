/*
 * Turns design measures in twips into pixels and mirrors widgets for right-to-left layouts.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace datectl {

// Without a screen 96 dpi is assumed: 495 twips give 495 * 96 / 1440 = 33 pixels.
int twips(int value)
{
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInch();
    return qRound(value * dpi / 1440.0);
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

// In a container 200 wide, a widget 30 wide at 10 moves to 160; a second call moves it back.
void mirrorInside(QWidget* widget, int containerWidth)
{
    widget->setLayoutDirection(Qt::RightToLeft);
    widget->move(containerWidth - widget->x() - widget->width(), widget->y());
}

} // namespace datectl
