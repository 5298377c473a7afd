// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picker.h"
#include "Random.h"

#include <QTest>

#include <set>

// Holds the random generator to values worked out by hand, and the picker to asking each question
// of a range once before any comes again. Random_State is global, so each test sets it before
// drawing; the marks of what was asked live in the TMassiv passed to every pick.
class TestRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomBelow_data();
    void randomBelow();
    void pickerCoversTheRangeOncePerCycle_data();
    void pickerCoversTheRangeOncePerCycle();
    void usedUpRangeRefillsWholeMatrix();
};

void TestRandom::randomBelow_data()
{
    QTest::addColumn<uint>("before");
    QTest::addColumn<uint>("n");
    QTest::addColumn<uint>("draw");
    QTest::addColumn<uint>("after");
    // Worked out by hand: after = before * 134775813 + 1 mod 2^32, draw = n * after div 2^32.
    QTest::newRow("first-draw") << 0u << 10u << 0u << 1u;
    // 1 * 134775813 + 1 = 134775814; times 101 that is 13612357214, which holds 2^32 three times.
    // The product outgrows 32 bits, and the draw is its upper half.
    QTest::newRow("second-draw") << 1u << 101u << 3u << 134775814u;
    // Below 1 there is only 0 to draw, yet the state must still move on.
    QTest::newRow("below-one") << 134775814u << 1u << 0u << 3698175007u;
    QTest::newRow("state-wraps") << 0xFFFFFFFFu << 10u << 9u << 4160191484u;
    QTest::newRow("largest-n") << 0u << 0xFFFFFFFFu << 0u << 1u;
}

void TestRandom::randomBelow()
{
    QFETCH(uint, before);
    QFETCH(uint, n);
    QFETCH(uint, draw);
    QFETCH(uint, after);
    Random_State = before;
    QCOMPARE(Random_Below(n), draw);
    QCOMPARE(Random_State, after);
}

void TestRandom::pickerCoversTheRangeOncePerCycle_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::newRow("2-9") << 2 << 9;
    QTest::newRow("10-20") << 10 << 20;
    QTest::newRow("100-100") << 100 << 100;
    QTest::newRow("whole-2-100") << 2 << 100;
}

void TestRandom::pickerCoversTheRangeOncePerCycle()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    TMassiv massiv{};
    Random_State = 12345;
    // Eight factors, 2 to 9, for each table: 10-20 gives 11 * 8 = 88 picks.
    const int perCycle = (upper - lower + 1) * 8;
    // The matrix is kept between cycles, so the second starts with the range used up.
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::set<std::pair<int, int>> asked;
        for (int i = 0; i < perCycle; ++i) {
            const Question q = pickQuestion(massiv, lower, upper);
            QVERIFY(q.table >= lower && q.table <= upper);
            QVERIFY(q.factor >= 2 && q.factor <= 9);
            QVERIFY2(asked.emplace(q.table, q.factor).second, "asked twice in one cycle");
        }
        QCOMPARE(int(asked.size()), perCycle);
    }
}

void TestRandom::usedUpRangeRefillsWholeMatrix()
{
    // 5..5 fully asked, with marks elsewhere: the next pick clears them all.
    TMassiv massiv{};
    // Row 3 is table 5, as rows start at table 2.
    massiv[3].fill(1);
    massiv[50][1] = 1;
    Random_State = 0;
    const Question q = pickQuestion(massiv, 5, 5);
    QCOMPARE(q.table, 5);
    QCOMPARE(massiv[50][1], 0);
    int marks = 0;
    for (const auto &row : massiv)
        for (int32_t cell : row)
            marks += cell;
    // The one mark left is the new question's own.
    QCOMPARE(marks, 1);
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
