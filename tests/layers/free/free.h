#pragma once

// Widget-free code that reaches a widget header through a header of the program it includes.
#include "windows/dialog.h"
