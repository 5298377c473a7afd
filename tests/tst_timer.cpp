// SPDX-License-Identifier: GPL-3.0-or-later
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

void TestTimer::intervalRule()
{
    TTimer timer("timer", 200);
    QTimer *qt = timer.Handle();
    QVERIFY(qt->isActive());
    QCOMPARE(qt->interval(), 200);
    QCOMPARE(qt->timerType(), Qt::PreciseTimer);

    // The same value changes nothing: the period keeps its phase.
    QTest::qWait(100);
    timer.SetInterval(200);
    QVERIFY(qt->remainingTime() <= 110);

    // Another value restarts the period from now.
    timer.SetInterval(400);
    QVERIFY(qt->isActive());
    QCOMPARE(qt->interval(), 400);
    QVERIFY(qt->remainingTime() > 380);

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
