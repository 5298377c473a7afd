// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunState.h"

#include <cstddef>
#include <cstdint>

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
