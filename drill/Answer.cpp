// SPDX-License-Identifier: GPL-3.0-or-later
#include "Answer.h"

Shown showQuestion(const Question &q, int mode)
{
    if (mode == Multiplication)
        return {q.table, q.factor};
    return {q.table * q.factor, q.table};
}

Operands operandsOf(const Shown &shown, int mode)
{
    if (mode == Multiplication)
        return {shown.first, shown.second};
    return {shown.second, shown.first};
}

bool isRight(const Operands &q, int mode, int32_t answer)
{
    // Wide enough that no product or quotient of 32-bit operands overflows.
    const int64_t table = q.table;
    const int64_t other = q.other;
    if (mode == Multiplication)
        return answer == table * other;
    return table != 0 && other % table == 0 && answer == other / table;
}
