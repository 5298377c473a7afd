// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What the screen reader says of the drill, in the window's Russian. The
// sentences read the numbers the window shows and nothing else, so every
// way of showing the window (desktop, page) says the same.

// "8 умножить на 2", "16 разделить на 2": the question as the operand
// labels show it, left to right.
QString questionInWords(int32_t first, int32_t second, bool division);

// After a check: the question now on screen where the answer was right (a
// new question says so), the verdict alone where it was wrong (the question
// stays). As short as that, so that she hears it before she must answer.
QString checkSentence(bool correct, const QString &question);

// A question's time ran out; its check follows.
QString timeUpSentence();

// The board was cleared (a reset, a change of mode), then the question.
QString boardClearedSentence(const QString &question);

// A timed test began: the start and the question she is to answer first, so
// that she can answer it at once; the seconds left where the test resumes a
// question in the middle, as the bar shows; a limit, if any, last.
QString testStartedSentence(std::optional<int32_t> limit, const QString &question,
                            std::optional<int32_t> secondsLeft = std::nullopt);
// A level was chosen: its caption, "1" to "4".
QString levelSentence(const QString &caption);
// The stop button paused it.
QString testPausedSentence();
// It ended, by its limit or by Esc.
QString testEndedSentence(int32_t correct, int32_t wrong);

// The answer field's description: the question, then the score.
QString answerDescription(const QString &question, int32_t correct, int32_t wrong);
