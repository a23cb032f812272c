#pragma once

#include <QApplication>

namespace testsupport {

// The one application object of a widget test program, created on first use (or the one that
// already exists).
inline QApplication* ensureApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = qApp ? static_cast<QApplication*>(qApp) : new QApplication(argc, argv);
    return app;
}

} // namespace testsupport
