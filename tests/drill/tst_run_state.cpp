// SPDX-License-Identifier: GPL-3.0-or-later
// The reset of the run's state against the state the program starts with.
#include "RunState.h"

#include <QTest>

namespace {

struct Snapshot
{
    std::array<int32_t, columnCount> yes;
    std::array<int32_t, columnCount> no;
    TMassiv massiv;
    int32_t tick;
    int32_t tickInterval;
    int32_t limit;
    uint32_t random;

    static Snapshot now() { return {Count_Yes, Count_No, Massiv, Tick, Tick_Interval, Limit, Random_State}; }
    bool operator==(const Snapshot &) const = default;
};

// Taken before any test runs: what the program starts with.
const Snapshot atStart = Snapshot::now();

} // namespace

class TestRunState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programStartsClear();
    void resetGivesTheStartBack();
};

void TestRunState::programStartsClear()
{
    QCOMPARE(atStart.limit, noLimit);
    QCOMPARE(atStart.tick, 0);
    QCOMPARE(atStart.tickInterval, 0);
    QCOMPARE(atStart.random, 0u);
    QVERIFY(atStart.yes == decltype(atStart.yes){});
    QVERIFY(atStart.no == decltype(atStart.no){});
    QVERIFY(atStart.massiv == TMassiv{});
}

// Every variable changed, as a run would leave it: the reset must find
// each, or the next window starts from the last one's state.
void TestRunState::resetGivesTheStartBack()
{
    Count_Yes[3] = 7;
    Count_No[17] = 2;
    Massiv[98][7] = 1;
    Tick = 41;
    Tick_Interval = 50;
    Limit = 12;
    Random_State = 12345;
    QVERIFY(!(Snapshot::now() == atStart));
    resetRunState();
    QVERIFY(Snapshot::now() == atStart);
}

QTEST_GUILESS_MAIN(TestRunState)
#include "tst_run_state.moc"
