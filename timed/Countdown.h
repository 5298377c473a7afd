// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// A question's time: the bar shows steps 1..40, the 41st tick is the time-out.
constexpr int32_t lastStep = 40;

// Milliseconds per tick for the difficulty levels "1".."4".
constexpr std::array<int32_t, 4> levelIntervals{50, 100, 200, 400};
