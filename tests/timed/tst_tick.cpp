// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown's rules, with no window or timer: the levels' ticks, when
// a question's time is up, when a limited test ends.
#include "Countdown.h"

#include <QTest>

#include <stdexcept>

class TestTick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levels_data();
    void levels();
    void timeIsUp_data();
    void timeIsUp();
    void limitReached_data();
    void limitReached();
};

void TestTick::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("interval");
    QTest::newRow("level-1") << 0 << 50;
    QTest::newRow("level-2") << 1 << 100;
    QTest::newRow("level-3") << 2 << 200;
    QTest::newRow("level-4") << 3 << 400;
    QTest::newRow("none-chosen") << -1 << 0;
    QTest::newRow("past-the-last") << 4 << 0;
}

// A level that is not one of the four is refused, never read past the table.
void TestTick::levels()
{
    QFETCH(int, level);
    QFETCH(int, interval);
    if (interval == 0)
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, levelInterval(level));
    else
        QCOMPARE(levelInterval(level), interval);
}

void TestTick::timeIsUp_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<bool>("up");
    QTest::newRow("first-step") << 1 << false;
    QTest::newRow("last-step") << 40 << false;
    QTest::newRow("41st-tick") << 41 << true;
}

void TestTick::timeIsUp()
{
    QFETCH(int, tick);
    QFETCH(bool, up);
    QCOMPARE(::timeIsUp(tick), up);
}

void TestTick::limitReached_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("reached");
    QTest::newRow("below") << 2 << 3 << false;
    QTest::newRow("at") << 3 << 3 << true;
    // Only equality ends a test: past the limit it runs on.
    QTest::newRow("past") << 4 << 3 << false;
    QTest::newRow("zero-at-once") << 0 << 0 << true;
    QTest::newRow("no-limit") << 0 << -1 << false;
}

void TestTick::limitReached()
{
    QFETCH(int, correct);
    QFETCH(int, limit);
    QFETCH(bool, reached);
    QCOMPARE(::limitReached(correct, limit), reached);
}

QTEST_GUILESS_MAIN(TestTick)
#include "tst_tick.moc"
