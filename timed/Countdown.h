// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunState.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A question's time: the bar shows steps 1..40, the 41st tick is the time-out.
constexpr int32_t lastStep = 40;

constexpr bool timeIsUp(int32_t tick)
{
    return tick > lastStep;
}

// A limited test ends at a time-out where the correct answers reach its limit.
constexpr bool limitReached(int32_t correct, int32_t limit)
{
    return limit != noLimit && correct == limit;
}

// Whole seconds, rounded up, from a start to the time-out of a question
// whose countdown stands at tick: the start restarts the timer, and the
// time-out is the tick after the bar's last step.
constexpr int32_t secondsLeft(int32_t tick, int32_t interval)
{
    const int32_t ms = (lastStep + 2 - tick) * interval;
    return (ms + 999) / 1000;
}

// Milliseconds per tick for the difficulty levels "1".."4".
constexpr std::array<int32_t, 4> levelIntervals{50, 100, 200, 400};

// The tick until a level is chosen: level "3"'s.
constexpr int32_t defaultTickInterval = levelIntervals[2];

// The tick of a level by its index 0..3; any other fails (std::out_of_range).
constexpr int32_t levelInterval(int level)
{
    return levelIntervals.at(size_t(level));
}
