// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrillState.h"

std::array<int32_t, columnCount> Count_Yes{};
std::array<int32_t, columnCount> Count_No{};
TMassiv Massiv{};
