#pragma once

#include <QLatin1String>

// The numbered columns of the main database's Members table, by what they hold (GLOSSARY.md).
namespace Members {
inline constexpr QLatin1String Relation("lng1"); // relation code to the family head named by FatherID
inline constexpr QLatin1String AdarCustom("lng2"); // 0 both Adars, 1 Adar I, 2 Adar II
inline constexpr QLatin1String MailingLists("text60_1"); // flag string: "1" at the position of each list
inline constexpr QLatin1String Comment("text60_2");
inline constexpr QLatin1String Roles("text60_3"); // flag string: "1" at the position of each role
} // namespace Members
