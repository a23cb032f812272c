#pragma once

#include "core/mdlmain.h"
#include "ui/frmmain.h"

// The windows of start-up: the splash window while the program prepares itself, then the main window.
namespace uistartup {

// The main window's services from the layers below it: the clock, today's Hebrew date from a
// calendar object, the saved position, help, the about texts, the column choice and the clean-up.
MainWindowServices defaultServices();

// Today's Hebrew date as the status bar shows it ("" when no calendar object can be created).
QString hebrewDateText(const QDate& civilDate);

// Sets the splash and main-window steps of start-up. extend adds the services of the subsystems
// the program is built with (dialogs, list windows) before the main window is created.
void wireWindowSteps(mdlMain::StartupSteps& steps, std::function<void(MainWindowServices&)> extend = {});

} // namespace uistartup
