// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <cstdint>

// Colours as the window's logic names them: 0x00BBGGRR, or a system colour
// with the top bit set.
using TColor = uint32_t;

constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindowText = 0x80000008;

QColor toQColor(TColor color);
