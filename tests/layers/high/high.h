#pragma once

// A file of the upper floor: its include of the floor below is allowed.
#include "low/low.h"
