#pragma once

#include <QLatin1String>

// The columns of the settings lists TableR2 (mailing lists), TableR3 (roles) and TableR4 (entities),
// by what they hold (GLOSSARY.md).
namespace SettingsList {
inline constexpr QLatin1String Id("lng1"); // a list's flag position, or an entity's id
inline constexpr QLatin1String Kind("lng2"); // TableR4 only: 1 = a money sub-type
inline constexpr QLatin1String Name("text1");
} // namespace SettingsList
