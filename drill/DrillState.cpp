// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrillState.h"

std::array<int32_t, Column_Count> Count_Yes{};
std::array<int32_t, Column_Count> Count_No{};
TMassiv Massiv{};
int32_t Tick = 0;
int32_t Tick_Interval = 0;
int32_t Limit = -1;
