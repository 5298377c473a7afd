// SPDX-License-Identifier: GPL-3.0-or-later
// The score column of a table number, with no window.
#include "DrillState.h"

#include <QTest>

class TestScoreColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnOf_data();
    void columnOf();
};

void TestScoreColumn::columnOf_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("column");
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("9") << 9 << 9;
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

QTEST_GUILESS_MAIN(TestScoreColumn)
#include "tst_score_column.moc"
