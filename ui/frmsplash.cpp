/*
 * Shows the program's picture in a borderless window of fixed size, in one of two roles chosen by
 * m_showAsSplash. As a splash it ignores clicks and Esc, and a timer closes it. As an about
 * picture, run by ShowAsAbout, a click or Esc closes it, and the closed signal ends the event loop
 * that waits there. The picture is drawn in code at the first paint and kept for later ones.
 */
#include "frmsplash.h"

#include "ui/banner.h"
#include "ui/windowkeys.h"

#include "core/texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "mirror.h"

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // ShowAsAbout keeps its window on the stack, where a deletion by Qt on closing would destroy
    // it twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(mdlGUI::twipsToPixels(7020), mdlGUI::twipsToPixels(4980));
    m_timer1.setInterval(2000);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        if (m_showAsSplash)
            close();
    });
    // The fixed size must be set before this, because rect().center() is half the window's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmSplash::~frmSplash() { m_showAsSplash = false; }

void frmSplash::setShowAsSplash(bool on)
{
    m_showAsSplash = on;
    if (on)
        m_timer1.start();
    else
        m_timer1.stop();
}

void frmSplash::Refresh()
{
    repaint();
    // Clicks and keys stay queued, so none is handled in the middle of start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPixmap frmSplash::picture()
{
    const QSize size(mdlGUI::twipsToPixels(7020), mdlGUI::twipsToPixels(4980));
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    mdlGUI::paintBannerBackground(p, pixmap.rect(), QPointF(0, 0), QPointF(0, size.height()));
    p.setPen(QPen(QColor(57, 143, 210), 3));
    p.drawRect(pixmap.rect().adjusted(1, 1, -2, -2));
    // A six-pointed star as the program's mark.
    const QPointF c(size.width() / 2.0, size.height() * 0.38);
    const double r = size.height() * 0.2;
    for (int t = 0; t < 2; ++t) {
        QPolygonF triangle;
        for (int k = 0; k < 3; ++k) {
            // The first triangle has its corners at -90, 30 and 150 degrees, the second 60 degrees
            // further on; with y pointing down, -90 is the top.
            const double a = (t * 60.0 + k * 120.0 - 90.0) * 3.14159265358979 / 180.0;
            triangle << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        }
        p.setPen(QPen(QColor(25, 70, 140), 4));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(triangle);
    }
    mdlGUI::paintBannerTitle(
        p, QRectF(0, size.height() * 0.64, size.width(), size.height() * 0.2), Qt::AlignCenter, 22);
    return pixmap;
}

void frmSplash::paintEvent(QPaintEvent*)
{
    // Made at the first paint and not at program load, since a QPixmap needs the application
    // object.
    static const QPixmap pixmap = picture();
    QPainter p(this);
    p.drawPixmap(rect(), pixmap);
}

void frmSplash::mousePressEvent(QMouseEvent*)
{
    if (!m_showAsSplash)
        close();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Shown as the about picture, Esc closes it; the start-up splash stays.
    mdlGUI::handleWindowKey(event, { m_showAsSplash ? std::function<void()>() : [this] { close(); }, {} });
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void frmSplash::ShowAsAbout(QWidget* owner)
{
    frmSplash splash;
    splash.setWindowModality(Qt::ApplicationModal);
    if (owner)
        splash.move(owner->geometry().center() - splash.rect().center());
    QEventLoop loop;
    // Connected before the window is shown, so no closing can be missed and leave the loop
    // running.
    connect(&splash, &frmSplash::closed, &loop, &QEventLoop::quit);
    splash.show();
    loop.exec();
}
