#pragma once

#include "reports/designs/reportdesigns.h"

#include <QString>

#include <functional>

namespace reportview {

// The logo loader the program runs with: places the logo of the file logoPath() names; a logo that
// cannot be read or placed is told to the user (a file that cannot be read once, until it reads
// again), and the page goes on without it.
reportdesigns::LogoLoader tellingLogoLoader(std::function<QString()> logoPath);

} // namespace reportview
