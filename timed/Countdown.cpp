// SPDX-License-Identifier: GPL-3.0-or-later
#include "Countdown.h"

int32_t Tick = 0;
int32_t Tick_Interval = 0;
int32_t Limit = noLimit;
