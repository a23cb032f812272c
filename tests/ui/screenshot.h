#pragma once

#include "platform/win/msgboxdialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <QTimer>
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

// Saves a picture of the message box that shows prompt with style and title, as the program shows it.
inline void screenshotMessage(const QString& prompt, int style, const QString& title, const QString& name)
{
    if (qEnvironmentVariable("TAMREL_SCREENSHOTS").isEmpty())
        return;
    QMessageBox box;
    platform::win::setUpMessageBox(box, prompt, style, title);
    box.show();
    screenshot(box, name);
}

// Saves a picture of the whole screen while the program's own message box shows prompt with style
// and title where it places itself, and closes the box: a box that does not fit shows cut off.
inline void screenshotMessageOnScreen(const QString& prompt, int style, const QString& title, const QString& name)
{
    const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTimer::singleShot(200, [folder, name] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        box->screen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
        box->close();
    });
    platform::win::showMessageBox(prompt, style, title);
}
