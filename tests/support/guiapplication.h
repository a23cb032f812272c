#pragma once

#include <QGuiApplication>

namespace testsupport {

// The one application object of a test program, of the kind the program needs, created on first
// use (or the one that already exists).
template <class App> App* ensureApplication()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static App* app
        = QCoreApplication::instance() ? static_cast<App*>(QCoreApplication::instance()) : new App(argc, argv);
    return app;
}

// For a test program that paints without widgets (fonts, images, PDF).
inline QGuiApplication* ensureGuiApp() { return ensureApplication<QGuiApplication>(); }

} // namespace testsupport
