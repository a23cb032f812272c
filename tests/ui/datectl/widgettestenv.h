#pragma once

// Makes sure a QApplication exists for widget tests (created once per test program) and that the
// calendar library is registered in a registry of the test process.
void ensureWidgetApplication();

// A member that fixtures declare first, so that the application exists before their widgets.
struct WidgetApplication
{
    WidgetApplication() { ensureWidgetApplication(); }
};
