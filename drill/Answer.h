// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Picker.h"

#include <cstdint>

// The drill modes, as the mode switch's items are ordered.
constexpr int Multiplication = 0;
constexpr int Division = 1;

// A question as the two operand labels show it, left to right.
struct Shown
{
    int32_t first;
    int32_t second;
};

// A drawn question as it is shown: in multiplication the table number times
// the factor, in division their product divided by the table number.
Shown showQuestion(const Question &q, int mode);

// What is judged: the table number and the other operand shown (the factor,
// or in division the dividend).
struct Operands
{
    int32_t table;
    int32_t other;
};
Operands operandsOf(const Shown &shown, int mode);

// The verdict on an answer. In division only a whole quotient can be
// answered, so integers give the same verdict as the exact real quotient.
bool isRight(const Operands &q, int mode, int32_t answer);
