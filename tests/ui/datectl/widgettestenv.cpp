#include "widgettestenv.h"

#include "calendar/testing/kadrix_test_registry.h"

#include <QApplication>

#include <stdexcept>

void ensureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "widget-test";
    static char* argv[] = { name, nullptr };
    if (QApplication::instance())
        return;
    new QApplication(argc, argv);
    if (!kadrix::testing::useTestRegistry())
        throw std::runtime_error("the calendar library cannot be registered for the tests");
}
