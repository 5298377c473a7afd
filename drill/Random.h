// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunState.h"

#include <cstdint>

// The drill's random source, a 32-bit linear congruential generator on
// Random_State (RunState.h). A draw in 0..n-1: the high half of n times
// the next state.
uint32_t Random_Below(uint32_t n);
