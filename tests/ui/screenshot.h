#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of the widget as NAME.png in the folder TAMREL_SCREENSHOTS names; nothing when it
// is not set.
inline void screenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents(); // the layout follows the texts set while showing
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}
