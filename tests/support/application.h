#pragma once

#include "tests/support/guiapplication.h"

#include <QApplication>

namespace testsupport {

// The one application object of a widget test program.
inline QApplication* ensureApp() { return ensureApplication<QApplication>(); }

} // namespace testsupport
