// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// The state the whole run shares: one instance of each for the run, none
// kept when it ends. The handlers of the window write it; the drill's and
// the timed test's rules take it as arguments, the random source alone
// reads its own.

// Score columns 2..19; a counter's index is its column minus 2.
constexpr int firstColumn = 2;
constexpr int lastColumn = 19;
constexpr int columnCount = lastColumn - firstColumn + 1;

// Table numbers 2..100 by factors 2..9: 0 not yet asked in this cycle, 1 asked.
constexpr int32_t minTable = 2;
constexpr int32_t maxTable = 100;
constexpr int32_t minFactor = 2;
constexpr int32_t maxFactor = 9;
using TMassiv = std::array<std::array<int32_t, maxFactor - minFactor + 1>, maxTable - minTable + 1>;

constexpr int32_t noLimit = -1;

// The drill's answer counters per score column, and the questions asked.
extern std::array<int32_t, columnCount> Count_Yes;
extern std::array<int32_t, columnCount> Count_No;
extern TMassiv Massiv;

// The timed test's.
extern int32_t Tick;          // countdown position of the question, 1..41
extern int32_t Tick_Interval; // milliseconds per countdown tick
extern int32_t Limit;         // correct answers that end a limited test; noLimit none

// The random source's: 0 at the start of every run and never reseeded, so
// the same answers bring the same questions.
extern uint32_t Random_State;

// Puts every one of them back as the program starts: start-up runs it, and
// so do the tests before each window they make.
void resetRunState();
