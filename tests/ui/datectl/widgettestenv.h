#pragma once

// Makes sure a QApplication exists for widget tests (created once per test program).
void ensureWidgetApplication();

// A member that fixtures declare first, so that the application exists before their widgets.
struct WidgetApplication
{
    WidgetApplication() { ensureWidgetApplication(); }
};
