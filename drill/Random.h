// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The drill's random source: a 32-bit linear congruential generator that
// starts from 0 in every run and is never reseeded, so the same answers
// bring the same questions.
extern uint32_t Random_State;

// A draw in 0..n-1: the high half of n times the next state.
uint32_t Random_Below(uint32_t n);
