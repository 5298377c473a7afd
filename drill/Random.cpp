// SPDX-License-Identifier: GPL-3.0-or-later
#include "Random.h"

uint32_t Random_Below(uint32_t n)
{
    Random_State = Random_State * 134775813u + 1u;
    return uint32_t((uint64_t(n) * Random_State) >> 32);
}
