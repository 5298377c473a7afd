// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Score columns 2..19; a counter's index is its column minus 2.
constexpr int firstColumn = 2;
constexpr int lastColumn = 19;
constexpr int columnCount = lastColumn - firstColumn + 1;

// Table numbers 2..100 by factors 2..9: 0 not yet asked in this cycle, 1 asked.
constexpr int32_t minTable = 2;
constexpr int32_t maxTable = 100;
constexpr int32_t minFactor = 2;
constexpr int32_t maxFactor = 9;
using TMassiv = std::array<std::array<int32_t, maxFactor - minFactor + 1>, maxTable - minTable + 1>;

// The drill's shared state, one instance for the whole run.
extern std::array<int32_t, columnCount> Count_Yes;
extern std::array<int32_t, columnCount> Count_No;
extern TMassiv Massiv;

// The score column of a table number: below 10 the number itself, then one
// column per ten, and 100 and above share the last.
constexpr int32_t Column_Of(int32_t n)
{
    if (n < 10)
        return n;
    if (n <= 99)
        return 9 + n / 10;
    return 19;
}

// A counter's index; columns outside the board count in column 2, whose
// labels the check falls back to as well.
constexpr size_t counterIndex(int32_t column)
{
    return column >= firstColumn && column <= lastColumn ? size_t(column - firstColumn) : 0;
}
