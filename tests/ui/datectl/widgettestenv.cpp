/*
 * Starts the test application, then registers the calendar library once; a failed registration is
 * remembered, so every later call throws.
 */
#include "widgettestenv.h"
#include "tests/support/application.h"

#include "calendar/testing/kadrix_test_registry.h"

#include <QApplication>

#include <stdexcept>

void ensureWidgetApplication()
{
    testsupport::ensureApp();
    static const bool registered = kadrix::testing::useTestRegistry();
    if (!registered)
        throw std::runtime_error("the calendar library cannot be registered for the tests");
}
