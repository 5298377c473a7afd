// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sentences.h"

#include <QTest>

// Checks the wording of the Russian sentences built from the drill's state, such as questions,
// verdicts and the start of a timed test. The builders are called while the data table is filled,
// so each row carries a finished string and the test body only compares it with the expected text.
class TestSentences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sentences_data();
    void sentences();
};

void TestSentences::sentences_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("expected");
    // The question has no full stop of its own; the sentences that include it add one, as the rows
    // below show.
    const QString q = questionInWords(8, 2, false);
    QTest::newRow("multiplication") << q << "8 умножить на 2";
    // Division takes the dividend first: 16 and 2, not the factors 8 and 2.
    QTest::newRow("division") << questionInWords(16, 2, true) << "16 разделить на 2";
    QTest::newRow("the largest table") << questionInWords(100, 9, false) << "100 умножить на 9";
    QTest::newRow("a three-digit dividend") << questionInWords(900, 100, true) << "900 разделить на 100";
    QTest::newRow("right: the next question") << checkSentence(true, q) << "8 умножить на 2.";
    QTest::newRow("wrong: the verdict alone") << checkSentence(false, q) << "Неверно.";
    QTest::newRow("time-out") << timeUpSentence() << "Время вышло.";
    QTest::newRow("board cleared") << boardClearedSentence(q) << "Счёт обнулён. 8 умножить на 2.";
    QTest::newRow("start, no limit") << testStartedSentence(std::nullopt, q) << "Старт. 8 умножить на 2.";
    QTest::newRow("start, limit 5") << testStartedSentence(5, q) << "Старт. 8 умножить на 2. Ограничение 5.";
    // A limit of 0 is spoken, so only nullopt means that there is none.
    QTest::newRow("start, limit 0") << testStartedSentence(0, q) << "Старт. 8 умножить на 2. Ограничение 0.";
    QTest::newRow("start in the middle of a question") << testStartedSentence(std::nullopt, q, 4)
                                                       << "Старт. 8 умножить на 2. Осталось секунд: 4.";
    QTest::newRow("start in the middle, limit 5") << testStartedSentence(5, q, 1)
                                                  << "Старт. 8 умножить на 2. Осталось секунд: 1. Ограничение 5.";
    QTest::newRow("level") << levelSentence(QStringLiteral("2")) << "Уровень 2.";
    QTest::newRow("paused") << testPausedSentence() << "Стоп.";
    QTest::newRow("ended") << testEndedSentence(12, 3)
                           << "Проверка на время окончена. Правильных ответов: 12. Неправильных ответов: 3.";
    QTest::newRow("answer field") << answerDescription(q, 0, 1)
                                  << "8 умножить на 2. Правильных ответов: 0. Неправильных ответов: 1.";
}

void TestSentences::sentences()
{
    QFETCH(QString, sentence);
    QFETCH(QString, expected);
    QCOMPARE(sentence, expected);
}

// No application object is created, so the sentence functions must work without one.
QTEST_APPLESS_MAIN(TestSentences)
#include "tst_sentences.moc"
