// SPDX-License-Identifier: GPL-3.0-or-later
#include "Forms.h"
#include "SysUtils.h"
#include "TTimer.h"

#include <QTest>

class TestTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intervalRule();
    void ticksGoThroughDispatch();
};

// The real timer is the point here. Its phase is read through
// remainingTime(): a restart puts it back to the whole interval. The test
// waits a tenth of its period, and a stall between two statements can only
// hide a restart, never fail a sound timer; the restart to 2 s is seen
// unless half a second passes between two statements.
void TestTimer::intervalRule()
{
    TTimer timer("timer", 1000);
    QTimer *qt = timer.Handle();
    QVERIFY(qt->isActive());
    QCOMPARE(qt->interval(), 1000);
    QCOMPARE(qt->timerType(), Qt::PreciseTimer);

    // The same value changes nothing: the period keeps its phase.
    QTRY_VERIFY_WITH_TIMEOUT(qt->remainingTime() <= 900, 10000);
    timer.SetInterval(1000);
    QVERIFY(qt->isActive());
    QVERIFY2(qt->remainingTime() <= 900, qPrintable(QString::number(qt->remainingTime())));

    // Another value restarts the period from now, not from the last start.
    timer.SetInterval(2000);
    QVERIFY(qt->isActive());
    QCOMPARE(qt->interval(), 2000);
    QVERIFY2(qt->remainingTime() > 1500, qPrintable(QString::number(qt->remainingTime())));

    // 0 stops; setting 0 again is harmless; any value starts it again.
    timer.SetInterval(0);
    QVERIFY(!qt->isActive());
    QCOMPARE(timer.Interval(), 0);
    timer.SetInterval(0);
    QVERIFY(!qt->isActive());
    timer.SetInterval(400);
    QVERIFY(qt->isActive());
    QCOMPARE(qt->interval(), 400);
}

void TestTimer::ticksGoThroughDispatch()
{
    QStringList errors;
    const ErrorBox old = setErrorBox([&](const QString &, const QString &text) { errors << text; });
    TTimer timer("timer", 1);
    int ticks = 0;
    timer.OnTimer = [&](TObject *) {
        ++ticks;
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    };
    QTRY_VERIFY(ticks >= 2); // an escaping error does not stop the timer
    QVERIFY(timer.Handle()->isActive());
    QCOMPARE(errors.first(), QStringLiteral("Integer overflow."));
    setErrorBox(old);
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
