#include "widgettestenv.h"

#include <QApplication>

void ensureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "widget-test";
    static char* argv[] = { name, nullptr };
    if (!QApplication::instance())
        new QApplication(argc, argv);
}
