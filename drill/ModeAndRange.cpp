// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModeAndRange.h"

#include "Answer.h"
#include "DrillState.h"

#include <algorithm>

ModeTexts modeTexts(int mode)
{
    // Cyrillic U+0445, not the Latin "x" the form starts with: after the
    // first switch of the mode the sign stays the Cyrillic letter.
    if (mode == Multiplication)
        return {QStringLiteral("х"), QStringLiteral("Изучение таблицы умножения")};
    return {QStringLiteral(":"), QStringLiteral("Изучение таблицы деления")};
}

const QString rangeError =
    QStringLiteral("Диапазон проверки должен лежать в пределах от 2 до 100, и «от» не может быть больше «до»");

std::vector<int32_t> upperBounds(int32_t lower)
{
    std::vector<int32_t> bounds;
    // Nothing below the smallest table is offered: a very negative bound
    // would otherwise fill the list for ever.
    for (int32_t n = std::max(lower, minTable); n <= 9; ++n)
        bounds.push_back(n);
    for (int32_t n = 10; n <= 100; n += 10)
        bounds.push_back(n);
    return bounds;
}
