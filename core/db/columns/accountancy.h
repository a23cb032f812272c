#pragma once

#include <QLatin1String>

// The numbered columns of the main database's Accountancy table, by what they hold (GLOSSARY.md).
namespace Accountancy {
inline constexpr QLatin1String HebYear("lng1"); // Hebrew date of the movement, as the money dialogs store it
inline constexpr QLatin1String HebMonth("lng2");
inline constexpr QLatin1String HebDay("lng3");
inline constexpr QLatin1String AccountNumber("lng4"); // of the cheque or standing order
inline constexpr QLatin1String SubType("lng5"); // an entity id of TableR4 (kind 1); Null when none
inline constexpr QLatin1String ReceiptBook("lng6"); // also a column of the money report tables

// A stored receipt number as a whole number, and the rows whose number is digits only: the index
// Accountancy_ReceiptNumber holds that value of those rows, so that the largest number is read from
// its end. A query reaches the index only where it writes both texts as they stand here.
inline constexpr QLatin1String ReceiptNumberValue("CAST(AutoReceiptID AS INTEGER)");
inline constexpr QLatin1String ReceiptNumberDigitsOnly("AutoReceiptID NOT GLOB '*[^0-9]*'");
} // namespace Accountancy
