#pragma once

#include <QAbstractButton>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// What of a shown window lies beyond its screen's free area: the window itself when it is wider or
// higher than that area, and each visible button (OK, Cancel, Close...) that the area does not hold
// whole, by its text. Empty when the user sees and reaches the whole window.
inline QStringList offScreenParts(const QWidget& window)
{
    QStringList parts;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (frame.width() > area.width() || frame.height() > area.height())
        parts << QStringLiteral("the window %1x%2 on a screen of %3x%4")
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(area.width())
                     .arg(area.height());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        const QRect placed(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!area.contains(placed))
            parts << QStringLiteral("the button \"%1\" at %2,%3").arg(button->text()).arg(placed.x()).arg(placed.y());
    }
    return parts;
}

} // namespace testsupport
