/*
 * Arrow clicks and callers alike go through setValue, which clamps, stores and then announces a
 * change.
 */
#include "updown.h"

#include <QToolButton>

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    connect(m_up, &QToolButton::clicked, this, [this] {
        setValue(m_value + 1);
        // Sent even at the maximum, where setValue changes nothing and valueChanged stays silent.
        emit upClicked();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        setValue(m_value - 1);
        emit downClicked();
    });
}

void UpDown::setValue(int value)
{
    value = qBound(m_min, value, m_max);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
}

void UpDown::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // qBound needs ordered bounds, so setRange(5, 3) becomes 5 to 5.
    m_max = qMax(minimum, maximum);
    setValue(m_value);
}

void UpDown::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // Takes the odd pixel: height 25 splits into 12 and 13.
    m_down->setGeometry(0, half, width(), height() - half);
}
