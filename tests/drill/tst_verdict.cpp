// SPDX-License-Identifier: GPL-3.0-or-later
// How a question is shown and how an answer to it is judged, with no window.
#include "Answer.h"

#include <QTest>

#include <limits>

class TestVerdict : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAndReadBack_data();
    void shownAndReadBack();
    void verdict_data();
    void verdict();
};

void TestVerdict::shownAndReadBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("other");
    QTest::newRow("times") << Multiplication << 7 << 8 << 7 << 8 << 8;
    QTest::newRow("divided") << Division << 7 << 8 << 56 << 7 << 56;
    QTest::newRow("divided-largest") << Division << 100 << 9 << 900 << 100 << 900;
}

// The table number comes back from what is shown, in either mode, and the
// other operand is the one the verdict needs.
void TestVerdict::shownAndReadBack()
{
    QFETCH(int, mode);
    QFETCH(int, table);
    QFETCH(int, factor);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, other);
    const Shown shown = showQuestion({table, factor}, mode);
    QCOMPARE(shown.first, first);
    QCOMPARE(shown.second, second);
    const Operands read = operandsOf(shown, mode);
    QCOMPARE(read.table, table);
    QCOMPARE(read.other, other);
}

void TestVerdict::verdict_data()
{
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("right");
    QTest::newRow("times-right") << Multiplication << 7 << 8 << 56 << true;
    QTest::newRow("times-wrong") << Multiplication << 7 << 8 << 54 << false;
    QTest::newRow("times-zero-for-empty") << Multiplication << 7 << 8 << 0 << false;
    // A product past 32 bits must not wrap round onto a typed number.
    QTest::newRow("times-no-wrap") << Multiplication << 65536 << 65536 << 0 << false;
    QTest::newRow("times-large-right") << Multiplication << 46341 << 46340 << 2147441940 << true;
    QTest::newRow("divided-right") << Division << 7 << 56 << 8 << true;
    QTest::newRow("divided-wrong") << Division << 7 << 56 << 7 << false;
    QTest::newRow("divided-not-whole") << Division << 7 << 57 << 8 << false;
    QTest::newRow("divided-by-zero") << Division << 0 << 0 << 0 << false;
    QTest::newRow("divided-negative") << Division << -2 << 8 << -4 << true;
    // min / -1 overflows 32 bits; it must be judged, not trap.
    QTest::newRow("divided-min-by-minus-one") << Division << -1 << min << max << false;
}

void TestVerdict::verdict()
{
    QFETCH(int, mode);
    QFETCH(int, table);
    QFETCH(int, other);
    QFETCH(int, answer);
    QFETCH(bool, right);
    QCOMPARE(isRight({table, other}, mode, answer), right);
}

QTEST_GUILESS_MAIN(TestVerdict)
#include "tst_verdict.moc"
