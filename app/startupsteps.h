#pragma once

#include "core/mdlmain.h"

// Fills the start-up steps from the libraries this program is built with.
void wireStartupSteps(mdlMain::StartupSteps& steps);
