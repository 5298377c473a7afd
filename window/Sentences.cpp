// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sentences.h"

namespace {

// The score as the board's row captions say it.
QString score(int32_t correct, int32_t wrong)
{
    return QStringLiteral("Правильных ответов: %1. Неправильных ответов: %2.").arg(correct).arg(wrong);
}

} // namespace

QString questionInWords(int32_t first, int32_t second, bool division)
{
    return (division ? QStringLiteral("%1 разделить на %2") : QStringLiteral("%1 умножить на %2"))
        .arg(first)
        .arg(second);
}

QString checkSentence(bool correct, const QString &question)
{
    return correct ? question + u'.' : QStringLiteral("Неверно.");
}

QString timeUpSentence()
{
    return QStringLiteral("Время вышло.");
}

QString boardClearedSentence(const QString &question)
{
    return QStringLiteral("Счёт обнулён. %1.").arg(question);
}

QString testStartedSentence(std::optional<int32_t> limit, const QString &question,
                            std::optional<int32_t> secondsLeft)
{
    QString sentence = QStringLiteral("Старт. %1.").arg(question);
    // "Секунд: 3", as the board says its counts, needs no plural of its own.
    if (secondsLeft)
        sentence += QStringLiteral(" Осталось секунд: %1.").arg(*secondsLeft);
    if (limit)
        sentence += QStringLiteral(" Ограничение %1.").arg(*limit);
    return sentence;
}

QString levelSentence(const QString &caption)
{
    return QStringLiteral("Уровень %1.").arg(caption);
}

QString testPausedSentence()
{
    return QStringLiteral("Стоп.");
}

QString testEndedSentence(int32_t correct, int32_t wrong)
{
    return QStringLiteral("Проверка на время окончена. ") + score(correct, wrong);
}

QString answerDescription(const QString &question, int32_t correct, int32_t wrong)
{
    return question + QStringLiteral(". ") + score(correct, wrong);
}
