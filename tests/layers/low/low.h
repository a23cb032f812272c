#pragma once

// A file of the lower floor that includes one of the floor above: the floor check refuses it.
#include "high/high.h"
