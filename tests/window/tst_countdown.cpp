// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QTest>
#include <QTimer>

// Tests the countdown of a timed test by calling tick() by hand instead of waiting. The private
// start() switches timing on, enters a limit and presses bb_start; an empty limit means an
// unlimited test. Tick then stands at 1, forty ticks fill the bar and the 41st is the time-out,
// which either checks what is typed or, if the count has reached exactly the limit, ends the test.
// An ended test shows as interval 0, bb_start visible and Limit at -1. Tick outlives stopping and
// starting, so what one test leaves there decides when the next one's first time-out comes.
class TestCountdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    void cleanup() { f.reset(); }

    void switchOffTicksDoNothing();
    void onlyTheTestsTicksCount();
    void questionRunsOutOfTime_data();
    void questionRunsOutOfTime();
    void levelSetsTheQuestionsTime_data();
    void levelSetsTheQuestionsTime();
    void limitedTestEnds_data();
    void limitedTestEnds();
    void stopAndStartResumeTheBar();
    void firstTickAfterSelfEndedTestIsTimeOut_data();
    void firstTickAfterSelfEndedTestIsTimeOut();
    void modeSwitchRestartsTheCountTowardsTheLimit();
    void refusedTimeOutCheckEndsTheTest_data();
    void refusedTimeOutCheckEndsTheTest();

private:
    void start(const QString &limit);
    std::unique_ptr<FormFixture> f;
};

void TestCountdown::start(const QString &limit)
{
    TForm1 &form = *f->form;
    // Clicks only when the box is off, as a second click would switch timing off again. Some tests
    // call start() twice or tick the box themselves first.
    if (!form.CheckBox1.Checked())
        f->click(form.CheckBox1);
    // Valid only while the widget behind Edit_Check is a QLineEdit, since static_cast does not
    // check it.
    static_cast<QLineEdit *>(form.Edit_Check.Handle())->setText(limit);
    form.bb_start.Click();
}

void TestCountdown::switchOffTicksDoNothing()
{
    Tick = 5;
    // Fifty ticks are more than a question's 41, so if they counted, a time-out would also show up
    // as a wrong answer.
    f->tick(50);
    QCOMPARE(Tick, 5);
    QCOMPARE(f->form->ProgressBar1.Position(), 0);
    QCOMPARE(f->form->LB_No_Sum.Caption(), QStringLiteral("0"));
}

// The fixture's window runs its timer as the program does, but the tests
// tick it by hand: the bar of a level-1 test stands still while the event
// loop turns through three of its periods.
void TestCountdown::onlyTheTestsTicksCount()
{
    f->click(f->form->CheckBox1);
    // Level 1 has the shortest interval, which keeps the wait short. The point is near the left
    // edge, on the button's indicator, because the middle of a wide radio button can lie outside
    // the area that takes clicks.
    QTest::mouseClick(f->form->RadioGroup1.Button(0), Qt::LeftButton, {}, QPoint(6, 8));
    start(QString());
    QCOMPARE(f->form->Timer1.Interval(), 50);
    int periods = 0;
    // An independent timer with the same 50 ms period. Once it has fired three times, a form timer
    // that moved the countdown would have taken Tick past 1.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++periods; });
    probe.start(50);
    QTRY_VERIFY(periods >= 3);
    QCOMPARE(Tick, 1);
    QCOMPARE(f->form->ProgressBar1.Position(), 0);
    f->tick();
    QCOMPARE(Tick, 2);
}

void TestCountdown::questionRunsOutOfTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("correct");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("wrong") << "5" << false;
    QTest::newRow("half-typed") << "-" << false;
    QTest::newRow("right-but-not-entered") << "4" << true;
}

void TestCountdown::questionRunsOutOfTime()
{
    QFETCH(QString, typed);
    QFETCH(bool, correct);
    TForm1 &form = *f->form;
    start(QString());
    f->type(typed);
    // Moves the focus away from the answer box, so that its return at the time-out can be seen.
    form.BitBtn2.Handle()->setFocus();

    // The bar is recorded after every tick and compared as a whole list, so a skipped or repeated
    // step fails even if the bar ends at 40.
    QList<int> bar;
    for (int i = 0; i < 40; ++i) {
        f->tick();
        bar << form.ProgressBar1.Position();
    }
    QList<int> steps;
    for (int i = 1; i <= 40; ++i)
        steps << i;
    QCOMPARE(bar, steps);
    // Tick runs one ahead of the bar: it names the step the next tick will show, and 41 means that
    // the next tick is the time-out.
    QCOMPARE(Tick, 41);
    QCOMPARE(form.ED_Rez.Text(), typed); // nothing checked yet

    f->tick(); // the time-out
    QCOMPARE(Tick, 1);
    QCOMPARE(form.ProgressBar1.Position(), 40); // full until the next tick
    QCOMPARE(form.LB_Yes_Sum.Caption(), correct ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(form.LB_No_Sum.Caption(), correct ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(form.Panel_NO.Color(), correct ? clBtnFace : clRed);
    QCOMPARE(f->beeps, correct ? 0 : 1);
    // A right answer moves on to the next question, 8,2 with this fixture; a wrong one leaves 2,2
    // standing with a fresh countdown.
    QCOMPARE(f->question(), correct ? QStringLiteral("8,2") : QStringLiteral("2,2"));
    QCOMPARE(QApplication::focusWidget(), form.ED_Rez.Handle());
    QVERIFY(form.Timer1.Handle()->isActive());
    QCOMPARE(form.Timer1.Interval(), 200);

    f->tick();
    QCOMPARE(form.ProgressBar1.Position(), 1);
}

// A question has 40 steps on the bar and times out at the 41st tick.
void TestCountdown::levelSetsTheQuestionsTime_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("questionMs");
    // The interval doubles with each level: 41 ticks take 2050, 4100, 8200 and 16400 ms.
    QTest::newRow("level-1") << 0 << 41 * 50;
    QTest::newRow("level-2") << 1 << 41 * 100;
    QTest::newRow("level-3") << 2 << 41 * 200;
    QTest::newRow("level-4") << 3 << 41 * 400;
}

void TestCountdown::levelSetsTheQuestionsTime()
{
    QFETCH(int, item);
    QFETCH(int, questionMs);
    TForm1 &form = *f->form;
    f->click(form.CheckBox1);
    // Another level first: a click on the level already chosen changes nothing,
    // and level 3 would otherwise keep the interval the window starts with.
    for (int level : {(item + 1) % 4, item})
        QTest::mouseClick(form.RadioGroup1.Button(level), Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(form.RadioGroup1.ItemIndex(), item);
    start(QString());
    f->type(QString());

    f->tick(41);
    QCOMPARE(form.LB_No_Sum.Caption(), QStringLiteral("1")); // the time-out checked the empty answer
    // The time-out starts the next question's countdown at the level's pace.
    QTimer *timer = form.Timer1.Handle();
    QVERIFY(timer->isActive());
    // The time is worked out from the interval, so not even the 16.4 seconds of level 4 are waited
    // for.
    QCOMPARE(41 * timer->interval(), questionMs);
}

// The limit is compared for equality, and only at a time-out. With limit 3, three right answers
// end the test at the next time-out, while a fourth given before it carries the count past the
// limit and the test goes on.
void TestCountdown::limitedTestEnds_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("rightInTime");
    QTest::addColumn<bool>("ends");
    QTest::newRow("limit-3-reached") << "3" << 3 << true;
    QTest::newRow("limit-3-passed") << "3" << 4 << false;
    QTest::newRow("limit-0-at-first-time-out") << "0" << 0 << true;
    QTest::newRow("limit-0-passed-by-an-answer") << "0" << 1 << false;
    // A count is never below zero, so it cannot equal -3.
    QTest::newRow("negative-never-ends") << "-3" << 0 << false;
}

void TestCountdown::limitedTestEnds()
{
    QFETCH(QString, limit);
    QFETCH(int, rightInTime);
    QFETCH(bool, ends);
    TForm1 &form = *f->form;
    start(limit);
    for (int i = 0; i < rightInTime; ++i)
        f->answer(f->rightAnswer());
    // Read after the right answers, as each of them draws a new question; neither outcome of the
    // time-out may change this one.
    const QString question = f->question();
    f->type(QStringLiteral("0"));
    // Each right answer puts Tick back to 1, so 41 ticks bring exactly one time-out however many
    // answers came before.
    f->tick(41);

    QCOMPARE(form.Timer1.Interval(), ends ? 0 : 200);
    QCOMPARE(form.bb_start.Visible(), ends);
    QCOMPARE(form.ComboBox1.Enabled(), ends);
    QCOMPARE(form.CheckBox1.Enabled(), ends);
    QCOMPARE(Limit, ends ? -1 : StrToInt(limit));
    // At the end the typed answer is not checked; otherwise the time-out checks it.
    QCOMPARE(form.ED_Rez.Text(), ends ? QStringLiteral("0") : QString());
    QCOMPARE(form.LB_No_Sum.Caption(), ends ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(Tick, ends ? 41 : 1);
    QCOMPARE(form.ProgressBar1.Position(), 40);
    QCOMPARE(f->question(), question);
}

// Stopping at step 24 and starting again must give step 25: neither button may reset Tick.
void TestCountdown::stopAndStartResumeTheBar()
{
    TForm1 &form = *f->form;
    start(QString());
    f->tick(24);
    QCOMPARE(form.ProgressBar1.Position(), 24);
    f->click(form.bb_Stop);
    QVERIFY(!form.Timer1.Handle()->isActive());
    f->click(form.bb_start);
    f->tick();
    QCOMPARE(form.ProgressBar1.Position(), 25);
}

void TestCountdown::firstTickAfterSelfEndedTestIsTimeOut_data()
{
    QTest::addColumn<QString>("nextLimit");
    QTest::addColumn<bool>("endsAgain");
    QTest::newRow("unlimited-checks") << "" << false;
    QTest::newRow("limit-5-checks") << "5" << false;
    QTest::newRow("limit-0-ends-at-once") << "0" << true;
}

// A test that ends itself leaves Tick at 41 and starting does not reset it, so the new test's very
// first tick is a time-out. With limit 0 the count of 0 matches again and the test ends; otherwise
// the typed "0" is checked as wrong and Tick returns to 1.
void TestCountdown::firstTickAfterSelfEndedTestIsTimeOut()
{
    QFETCH(QString, nextLimit);
    QFETCH(bool, endsAgain);
    TForm1 &form = *f->form;
    start(QStringLiteral("0"));
    f->tick(41); // ends itself, Tick left at 41
    QCOMPARE(form.Timer1.Interval(), 0);
    QCOMPARE(Tick, 41);

    f->type(QStringLiteral("0"));
    start(nextLimit);
    f->tick(); // at once a time-out
    QCOMPARE(form.Timer1.Interval(), endsAgain ? 0 : 200);
    QCOMPARE(form.LB_No_Sum.Caption(), endsAgain ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(Tick, endsAgain ? 41 : 1);
}

// Two right answers meet limit 2 and would end the test at the next time-out, but the mode switch
// empties the board first. The time-out then finds 0 and checks the empty box as a wrong answer.
void TestCountdown::modeSwitchRestartsTheCountTowardsTheLimit()
{
    TForm1 &form = *f->form;
    start(QStringLiteral("2"));
    f->answer(f->rightAnswer());
    f->answer(f->rightAnswer());
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("2"));
    f->pickMode(1); // still usable in a limited test; clears the board
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("0"));
    f->tick(41);
    QCOMPARE(form.Timer1.Interval(), 200); // 0 is not 2: the test goes on
    QCOMPARE(form.LB_No_Sum.Caption(), QStringLiteral("1"));
}

void TestCountdown::refusedTimeOutCheckEndsTheTest_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("error");
    // The box's words, spelt out: a change to them must show here.
    const QString unsound =
        QStringLiteral("Диапазон проверки должен лежать в пределах от 2 до 100, и «от» не может быть больше «до».");
    QTest::newRow("unlimited, upper not a number") << "" << "2" << "abc" << "''abc'' is not a valid integer value.";
    QTest::newRow("unlimited, lower being retyped") << "" << "" << "9" << "'''' is not a valid integer value.";
    QTest::newRow("unlimited, lower above upper") << "" << "50" << "10" << unsound;
    QTest::newRow("limited, lower above upper") << "5" << "50" << "10" << unsound;
}

// A time-out whose check is refused must end the test with a single error, keep the typed answer
// and range for mending, and let a later test run normally.
void TestCountdown::refusedTimeOutCheckEndsTheTest()
{
    QFETCH(QString, limit);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, error);
    TForm1 &form = *f->form;
    f->answer(f->rightAnswer()); // something counted, which must survive
    form.ComboBox1.SetText(lower);
    form.ComboBox2.SetText(upper);
    // Starting does not look at the range, so the test runs and the refusal comes only with the
    // check at the time-out.
    start(limit);
    f->type(QStringLiteral("1")); // never a right answer

    f->tick(41);
    QCOMPARE(f->errors, QStringList{error});
    // Ended as Esc ends a test: the learner closes the box, mends the range
    // and starts again, with no time-out racing them.
    QCOMPARE(form.Timer1.Interval(), 0);
    QVERIFY(form.bb_start.Visible());
    QVERIFY(!form.bb_Stop.Visible());
    QCOMPARE(Limit, -1);
    // The list type is spelt out because pointers to different control classes would not deduce a
    // common one. The message names the control that stayed disabled.
    for (TControl *c : std::initializer_list<TControl *>{&form.ComboBox1, &form.ComboBox2, &form.BitBtn2,
                                                         &form.CheckBox1, &form.RadioGroup1, &form.Edit_Check})
        QVERIFY2(c->Enabled(), qPrintable(c->Name()));
    QCOMPARE(form.ED_Rez.Text(), QStringLiteral("1"));
    QCOMPARE(form.ComboBox1.Text(), lower);
    QCOMPARE(form.ComboBox2.Text(), upper);
    // Starting a limited test clears the board, so the earlier right answer survives only in the
    // unlimited rows.
    QCOMPARE(form.LB_Yes_Sum.Caption(), limit.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(form.LB_No_Sum.Caption(), QStringLiteral("0"));

    form.ComboBox1.SetText(QStringLiteral("2"));
    form.ComboBox2.SetText(QStringLiteral("9"));
    start(QString());
    // Exactly one time-out falls within 41 ticks, whatever step from 1 to 41 the ended test left
    // in Tick, so the kept "1" is counted wrong once.
    f->tick(41);
    QCOMPARE(f->errors.size(), 1);
    QCOMPARE(form.LB_No_Sum.Caption(), QStringLiteral("1")); // the "1" checked at last
    QCOMPARE(form.Timer1.Interval(), 200);
}

QTEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
