#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

// Clicks into box as a user does, its window made the active one, so that the keys that follow go to
// the widget the keyboard focus is in. False when the focus did not reach the box (its window is not
// active, the box disabled).
inline bool clickInto(QLineEdit* box)
{
    QWidget* window = box->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    return QApplication::focusWidget() == box;
}

// Types text over all that box holds, as a user does: a click puts the keyboard focus in the box, Ctrl+A
// selects its text and each key (Delete for an empty text) goes to the widget the focus is in, then Tab
// leaves it. False when the focus did not reach the box (its window is not active, the box disabled).
inline bool typeOver(QLineEdit* box, const QString& text)
{
    if (!clickInto(box))
        return false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return true;
}

// Types extra at the end of box, then takes back what went in key by key with Backspace, as a user who
// changes his mind: the box holds what it held, edited. False when the focus did not reach the box.
inline bool typeAndTakeBack(QLineEdit* box, const QString& extra)
{
    if (!clickInto(box))
        return false;
    QTest::keyClick(box, Qt::Key_End);
    const qsizetype before = box->text().size();
    QTest::keyClicks(box, extra);
    // What went in (a full box takes nothing) is taken back.
    for (qsizetype i = before; i < box->text().size();)
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return true;
}

} // namespace testsupport
