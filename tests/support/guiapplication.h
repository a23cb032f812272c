#pragma once

#include <QGuiApplication>

namespace testsupport {

// The one application object of a test program that paints without widgets (fonts, images, PDF),
// created on first use (or the one that already exists).
inline QGuiApplication* ensureGuiApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = qGuiApp ? qGuiApp : new QGuiApplication(argc, argv);
    return app;
}

} // namespace testsupport
