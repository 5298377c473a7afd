// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DrillState.h"

struct Question
{
    int32_t table;  // from the range
    int32_t factor; // 2..9
};

// Draws a question of the range lower..upper not yet asked in this cycle
// and marks it. When every question of the range is asked, all marks are
// cleared and a new cycle begins. Needs a sound range (rangeIsSound).
Question pickQuestion(TMassiv &massiv, int32_t lower, int32_t upper);

// The ranges the picker can serve: 2 <= lower <= upper <= 100.
constexpr bool rangeIsSound(int32_t lower, int32_t upper)
{
    return minTable <= lower && lower <= upper && upper <= maxTable;
}
