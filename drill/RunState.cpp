// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunState.h"

std::array<int32_t, columnCount> Count_Yes{};
std::array<int32_t, columnCount> Count_No{};
TMassiv Massiv{};
int32_t Tick = 0;
int32_t Tick_Interval = 0;
int32_t Limit = noLimit;
uint32_t Random_State = 0;

void resetRunState()
{
    Count_Yes.fill(0);
    Count_No.fill(0);
    for (auto &row : Massiv)
        row.fill(0);
    Tick = 0;
    Tick_Interval = 0;
    Limit = noLimit;
    Random_State = 0;
}
