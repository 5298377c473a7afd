// SPDX-License-Identifier: GPL-3.0-or-later
// The score column of a table number and its counter, with no window.
#include "DrillState.h"

#include <QTest>

// Checks by data tables how Column_Of turns a table number into a column and how counterIndex
// turns a column into an array position. Each _data slot fills the rows that Qt Test then feeds
// one at a time to the slot of the same name.
class TestScoreColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnOf_data();
    void columnOf();
    void counterIndex_data();
    void counterIndex();
};

void TestScoreColumn::columnOf_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("column");
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("9") << 9 << 9;
    // The rows stand on both sides of each step: 10 and 19 share column 10, 20 opens column 11,
    // and 100 and 1000 share 19.
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("19") << 19 << 10;
    QTest::newRow("20") << 20 << 11;
    QTest::newRow("99") << 99 << 18;
    QTest::newRow("100") << 100 << 19;
    QTest::newRow("1000") << 1000 << 19;
    QTest::newRow("minus-5") << -5 << -5;
}

void TestScoreColumn::columnOf()
{
    QFETCH(int, table);
    QFETCH(int, column);
    QCOMPARE(Column_Of(table), column);
}

void TestScoreColumn::counterIndex_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 2 << 0;
    QTest::newRow("last") << 19 << 17;
    // Columns off the board count with column 2, never outside the array.
    QTest::newRow("below-board") << 1 << 0;
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("above-board") << 20 << 0;
}

void TestScoreColumn::counterIndex()
{
    QFETCH(int, column);
    QFETCH(int, index);
    // The :: is needed: inside the class the plain name finds the test slot.
    QCOMPARE(::counterIndex(column), size_t(index));
}

QTEST_GUILESS_MAIN(TestScoreColumn)
#include "tst_score_column.moc"
