// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picker.h"

#include "Random.h"

#include <cassert>
#include <cstddef>

namespace {

// A fresh look at the range after every miss. Cells are 0 or 1, so the
// range is used up when their AND is 1; a plain loop without an early exit
// lets the compiler vectorise it, which matters on the last question of a
// large range, where nearly every pass misses.
bool rangeUsedUp(const TMassiv &massiv, int32_t lower, int32_t upper)
{
    int32_t all = 1;
    for (int32_t table = lower; table <= upper; ++table) {
        for (int32_t cell : massiv[std::size_t(table - minTable)])
            all &= cell;
    }
    return all != 0;
}

} // namespace

// The order of the draws fixes the sequence of questions: every draw of the
// table number comes before the factor's, and a pass that lands on an asked
// question is thrown away whole.
Question pickQuestion(TMassiv &massiv, int32_t lower, int32_t upper)
{
    assert(rangeIsSound(lower, upper));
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
        while (factor < minFactor);

        int32_t &cell = massiv[std::size_t(table - minTable)][std::size_t(factor - minFactor)];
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
