// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The sign between the operands and the window's caption in a mode.
struct ModeTexts
{
    QString sign;
    QString caption;
};
ModeTexts modeTexts(int mode);

// What a check says of a range the picker cannot serve (rangeIsSound).
extern const QString rangeError;

// The upper bounds offered once the lower bound is chosen: each table from
// it to 9, then the tens to 100.
std::vector<int32_t> upperBounds(int32_t lower);
