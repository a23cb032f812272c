#pragma once

#include <QLatin1String>

// The numbered columns of the main database's Seat table, by what they hold (GLOSSARY.md).
namespace Seat {
inline constexpr QLatin1String RowNumber("lng1"); // row number in the hall
inline constexpr QLatin1String RecordId("lng2"); // the row's identifier: the largest plus one
} // namespace Seat
