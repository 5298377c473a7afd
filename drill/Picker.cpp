// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picker.h"

#include "Random.h"

#include <algorithm>
#include <cassert>

namespace {

// A fresh look at the range after every miss; only whether anything is
// left matters, so it stops at the first question not yet asked.
bool rangeUsedUp(const TMassiv &massiv, int32_t lower, int32_t upper)
{
    for (int32_t table = lower; table <= upper; ++table) {
        const auto &row = massiv[size_t(table - Min_Table)];
        if (std::find(row.begin(), row.end(), 0) != row.end())
            return false;
    }
    return true;
}

} // namespace

// The order of the draws fixes the sequence of questions: every draw of the
// table number comes before the factor's, and a pass that lands on an asked
// question is thrown away whole.
TQuestion Pick_Question(TMassiv &massiv, int32_t lower, int32_t upper)
{
    assert(Range_Is_Sound(lower, upper));
    for (;;) {
        int32_t table = lower;
        if (lower != upper) {
            do
                table = int32_t(Random_Below(uint32_t(upper) + 1));
            while (table < lower);
        }
        int32_t factor = 0;
        do
            factor = int32_t(Random_Below(10));
        while (factor < Min_Factor);

        int32_t &cell = massiv[size_t(table - Min_Table)][size_t(factor - Min_Factor)];
        if (cell == 0) {
            cell = 1;
            return {table, factor};
        }
        if (rangeUsedUp(massiv, lower, upper)) {
            for (auto &row : massiv)
                row.fill(0);
        }
    }
}
