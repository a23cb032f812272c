#pragma once

// Makes sure a QApplication exists for widget tests (created once per test program).
void ensureWidgetApplication();
