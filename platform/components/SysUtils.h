// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

// Text to a signed 32-bit integer: leading blanks, one optional sign, then
// decimal digits or hex digits after "$", "x", "X", "0x" or "0X", and
// nothing after the last digit. Hex is read as a 32-bit pattern. Anything
// else throws EConvertError "''<text>'' is not a valid integer value".
int32_t StrToInt(const QString &text);

// The same rules; false instead of an exception.
bool TryStrToInt(const QString &text, int32_t &value);

// Plain decimal, "-" for a negative value.
QString IntToStr(int32_t value);

// a + b, throwing EIntOverflow "Integer overflow" outside 32 bits.
int32_t addChecked(int32_t a, int32_t b);

// The overflow-checked sum of an array of counters.
int32_t SumInt(std::span<const int32_t> values);

// The system's default beep. Tests replace the sound to count beeps.
constexpr unsigned MB_OK = 0;
void MessageBeep(unsigned type);
std::function<void()> setBeep(std::function<void()> beep);
