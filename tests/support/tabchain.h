#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace testsupport {

// The controls Tab visits from the given one round the whole chain, by object name; the parts
// inside a compound control (a combo box's or date box's editor, a tab bar's arrows) and the
// controls that hand their focus on to another, as Tab skips them, are left out; a control without a name is written
// "<parent name>.<class>".
inline QStringList tabChain(QWidget* from)
{
    QStringList chain;
    QWidget* w = from;
    do {
        QWidget* parent = w->parentWidget();
        const bool inner = qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)
            || qobject_cast<QTabBar*>(parent);
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !inner && !w->isWindow() && !w->focusProxy()) {
            QString name = w->objectName();
            if (name.isEmpty() && parent)
                name = parent->objectName() + u'.' + QString::fromLatin1(w->metaObject()->className());
            chain << name;
        }
        w = w->nextInFocusChain();
    } while (w != from);
    return chain;
}

} // namespace testsupport
