// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrillState.h"

std::array<int32_t, columnCount> Count_Yes{};
std::array<int32_t, columnCount> Count_No{};
TMassiv Massiv{};
int32_t Tick = 0;
int32_t Tick_Interval = 0;
int32_t Limit = -1;
