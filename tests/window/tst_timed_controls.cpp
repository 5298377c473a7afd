// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QPropertyNotifier>
#include <QTest>

// Drives the timed test's controls with clicks and keys and checks what each event leaves enabled,
// shown and ticking. The table test brings a fresh window into a named state, fires one event and
// compares a one-line snapshot of the controls and of the globals Limit, Tick and Tick_Interval.
// The other tests cover what a snapshot can't show: marks kept over a start, the moments at which
// the timer restarts, and focus after an arrow key.
class TestTimedControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    // Destroys the window before the next init. The assignment there builds the new fixture first,
    // so without this reset two would exist at once.
    void cleanup() { f.reset(); }

    void transitions_data();
    void transitions();
    void limitedStartClearsBoardButKeepsMarks();
    void periodRestartsOnlyWhereItMust();
    void levelByArrowKeyReturnsToTheAnswer_data();
    void levelByArrowKeyReturnsToTheAnswer();

private:
    QString state() const;
    void enter(const QString &state);
    void fire(const QString &event, const QString &limitText);

    std::unique_ptr<FormFixture> f;
};

// Every control of the timed test in one line: E/e enabled or not, V/h shown or hidden.
QString TestTimedControls::state() const
{
    const TForm1 &form = *f->form;
    const auto en = [](const TControl &c) { return c.Enabled() ? QStringLiteral("E") : QStringLiteral("e"); };
    const auto vis = [](const TControl &c) { return c.Visible() ? QStringLiteral("V") : QStringLiteral("h"); };
    // Each arg call fills the lowest-numbered places left, so the calls must keep the order of the
    // numbers. "limit" tells whether the field is enabled, "Limit" is the global's value. Flags
    // follow the text directly: "switch=one" is "on" plus "e", a checked but disabled switch.
    return QStringLiteral("switch=%1%2 level=%3 limit=%4 start=%5%6 stop=%7%8 range=%9%10 reset=%11 timer=%12 "
                          "Limit=%13 Tick=%14 Tick_Interval=%15")
        .arg(form.CheckBox1.Checked() ? "on" : "off", en(form.CheckBox1), en(form.RadioGroup1), en(form.Edit_Check),
             en(form.bb_start), vis(form.bb_start), en(form.bb_Stop), vis(form.bb_Stop), en(form.ComboBox1))
        .arg(en(form.ComboBox2), en(form.BitBtn2))
        .arg(form.Timer1.Interval())
        .arg(Limit)
        .arg(Tick)
        .arg(Tick_Interval);
}

// Each state is reached through the one before it: Ready is Off plus a click on the switch,
// Running and Limited are Ready plus a start. Only Limited has a number in the field.
void TestTimedControls::enter(const QString &state)
{
    TForm1 &form = *f->form;
    if (state == QLatin1String("Off"))
        return;
    f->click(form.CheckBox1);
    if (state == QLatin1String("Ready"))
        return;
    static_cast<QLineEdit *>(form.Edit_Check.Handle())->setText(state == QLatin1String("Limited") ? "5" : "");
    f->click(form.bb_start);
    // A value that no start sets by itself, so a row shows whether its event kept the place in the
    // question (17) or went back to the beginning (1).
    Tick = 17; // mid-question
}

// An empty event matches no branch, so its row checks the state as entered. The limit text matters
// only to the events that start the test.
void TestTimedControls::fire(const QString &event, const QString &limitText)
{
    TForm1 &form = *f->form;
    auto *limit = static_cast<QLineEdit *>(form.Edit_Check.Handle());
    if (event == QLatin1String("switch")) {
        f->click(form.CheckBox1);
    } else if (event == QLatin1String("level")) {
        // Aimed near the left edge, at the circle: a radio button can ignore a click on the empty
        // space beside its text.
        QTest::mouseClick(form.RadioGroup1.Button(0), Qt::LeftButton, {}, QPoint(6, 8));
    } else if (event == QLatin1String("start")) {
        limit->setText(limitText);
        f->click(form.bb_start);
    } else if (event == QLatin1String("stop")) {
        f->click(form.bb_Stop);
    } else if (event == QLatin1String("esc")) {
        QTest::keyClick(form.ED_Rez.Handle(), Qt::Key_Escape);
    } else if (event == QLatin1String("enter-in-limit")) {
        limit->setText(limitText);
        QTest::keyClick(limit, Qt::Key_Return);
    } else if (event == QLatin1String("esc-then-enter-in-limit")) {
        // Esc comes first because the limit field is disabled in Off and would take no key; the
        // "off-esc" row shows that Esc enables it.
        QTest::keyClick(form.ED_Rez.Handle(), Qt::Key_Escape);
        limit->setText(limitText);
        QTest::keyClick(limit, Qt::Key_Return);
    }
}

void TestTimedControls::transitions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<QString>("after");

    // At start-up the timer already ticks at 200 ms although the switch is off; the first click on
    // the switch stops it.
    const QString off = "switch=offE level=e limit=e start=eV stop=eV range=EE reset=E timer=200 Limit=-1 Tick=1 Tick_Interval=200";
    const QString ready = "switch=onE level=E limit=E start=EV stop=Eh range=EE reset=E timer=0 Limit=-1 Tick=1 Tick_Interval=200";
    QTest::newRow("off-at-start-up") << "Off" << "" << "" << off;
    QTest::newRow("off-switch-on") << "Off" << "switch" << "" << ready;
    // Not the start-up state again: the timer stays stopped and the stop button hidden.
    QTest::newRow("ready-switch-off") << "Ready" << "switch" << ""
        << "switch=offE level=e limit=e start=eV stop=eh range=EE reset=E timer=0 Limit=-1 Tick=1 Tick_Interval=200";
    QTest::newRow("ready-level") << "Ready" << "level" << ""
        << "switch=onE level=E limit=E start=EV stop=Eh range=EE reset=E timer=0 Limit=-1 Tick=1 Tick_Interval=50";
    QTest::newRow("ready-start-empty") << "Ready" << "start" << ""
        << "switch=onE level=E limit=E start=Eh stop=EV range=EE reset=E timer=200 Limit=-1 Tick=1 Tick_Interval=200";
    // The trailing space keeps "12 " from being a number, so the test starts as with an empty
    // field: Limit stays -1 and nothing is locked.
    QTest::newRow("ready-start-not-a-number") << "Ready" << "start" << "12 "
        << "switch=onE level=E limit=E start=Eh stop=EV range=EE reset=E timer=200 Limit=-1 Tick=1 Tick_Interval=200";
    // A number locks the switch, level, limit, stop, range and reset controls until the test ends.
    QTest::newRow("ready-start-number") << "Ready" << "start" << "5"
        << "switch=one level=e limit=e start=Eh stop=eV range=ee reset=e timer=200 Limit=5 Tick=1 Tick_Interval=200";
    // Any number counts as a limit here, a negative one too: -3 is stored and locks the controls
    // like 5.
    QTest::newRow("ready-start-negative") << "Ready" << "start" << "-3"
        << "switch=one level=e limit=e start=Eh stop=eV range=ee reset=e timer=200 Limit=-3 Tick=1 Tick_Interval=200";
    QTest::newRow("ready-esc") << "Ready" << "esc" << "" << ready;
    // Stop and Esc only pause: the timer stops, but Tick stays at 17, whereas switching off sets
    // it back to 1.
    QTest::newRow("running-stop") << "Running" << "stop" << ""
        << "switch=onE level=E limit=E start=EV stop=Eh range=EE reset=E timer=0 Limit=-1 Tick=17 Tick_Interval=200";
    QTest::newRow("running-esc") << "Running" << "esc" << ""
        << "switch=onE level=E limit=E start=EV stop=Eh range=EE reset=E timer=0 Limit=-1 Tick=17 Tick_Interval=200";
    QTest::newRow("running-switch-off") << "Running" << "switch" << ""
        << "switch=offE level=e limit=e start=eh stop=eV range=EE reset=E timer=0 Limit=-1 Tick=1 Tick_Interval=200";
    // The new level goes into Tick_Interval only; the running timer keeps its 200 ms.
    QTest::newRow("running-level") << "Running" << "level" << ""
        << "switch=onE level=E limit=E start=Eh stop=EV range=EE reset=E timer=200 Limit=-1 Tick=17 Tick_Interval=50";
    QTest::newRow("running-enter-in-limit-empty") << "Running" << "enter-in-limit" << ""
        << "switch=onE level=E limit=E start=Eh stop=EV range=EE reset=E timer=200 Limit=-1 Tick=17 Tick_Interval=200";
    // Enter in the field applies a limit to a test already running, without starting the
    // question's time afresh.
    QTest::newRow("running-enter-in-limit-number") << "Running" << "enter-in-limit" << "3"
        << "switch=one level=e limit=e start=Eh stop=eV range=ee reset=e timer=200 Limit=3 Tick=17 Tick_Interval=200";
    // Esc lifts the lock and drops the limit, but the stop button, disabled by the limited start,
    // is hidden still disabled: "eh", not the "Eh" of "running-esc".
    QTest::newRow("limited-esc") << "Limited" << "esc" << ""
        << "switch=onE level=E limit=E start=EV stop=eh range=EE reset=E timer=0 Limit=-1 Tick=17 Tick_Interval=200";
    QTest::newRow("off-esc") << "Off" << "esc" << ""
        << "switch=offE level=E limit=E start=eV stop=eh range=EE reset=E timer=0 Limit=-1 Tick=1 Tick_Interval=200";
    // Esc left the limit field enabled with the switch off, so Enter can start the timer from
    // there; the start button stays disabled.
    QTest::newRow("off-esc-then-enter-in-limit-empty") << "Off" << "esc-then-enter-in-limit" << ""
        << "switch=offE level=E limit=E start=eh stop=EV range=EE reset=E timer=200 Limit=-1 Tick=1 Tick_Interval=200";
    QTest::newRow("off-esc-then-enter-in-limit-number") << "Off" << "esc-then-enter-in-limit" << "4"
        << "switch=offe level=e limit=e start=eh stop=eV range=ee reset=e timer=200 Limit=4 Tick=1 Tick_Interval=200";
}

void TestTimedControls::transitions()
{
    QFETCH(QString, from);
    QFETCH(QString, event);
    QFETCH(QString, limitText);
    QFETCH(QString, after);
    enter(from);
    fire(event, limitText);
    QCOMPARE(state(), after);
    QVERIFY(f->errors.isEmpty());
    // Interval 0 has to mean a stopped timer, since an active QTimer with a zero interval would
    // fire continuously.
    QCOMPARE(f->form->Timer1.Handle()->isActive(), f->form->Timer1.Interval() > 0);
    if (event != QLatin1String("switch") && !event.isEmpty()) // every handler but the switch's focuses the answer
        QCOMPARE(QApplication::focusWidget(), f->form->ED_Rez.Handle());
}

void TestTimedControls::limitedStartClearsBoardButKeepsMarks()
{
    TForm1 &form = *f->form;
    f->answer(f->rightAnswer());
    // Wrong for 8 x 2, so both sums stand at 1 and the start has something to clear.
    f->answer(QStringLiteral("0"));
    const QString question = f->question();
    f->click(form.CheckBox1);
    static_cast<QLineEdit *>(form.Edit_Check.Handle())->setText(QStringLiteral("5"));
    f->click(form.bb_start);
    QCOMPARE(form.LB_Yes_Sum.Caption() + form.LB_No_Sum.Caption() + form.Lb_Yes8.Caption(), QStringLiteral("000"));
    // The indexes are table - 2 and factor - 2, hence 6 and 0.
    QCOMPARE(Massiv[6][0], 1); // 8 x 2, asked before the start, stays asked
    QCOMPARE(f->question(), question);
    QCOMPARE(form.Edit_Check.Text(), QStringLiteral("5")); // kept for the next start
}

// A period restarts only by a stop and a start of the timer, so the states
// it passes through tell which handlers restart it; the phase itself, kept
// while the timer is left alone, is tst_timer's.
void TestTimedControls::periodRestartsOnlyWhereItMust()
{
    TForm1 &form = *f->form;
    QTimer *timer = form.Timer1.Handle();
    QList<bool> states;
    // The notifier must stay in scope, as its destruction ends the watch. It records each change
    // of the active state, so a restart shows up as false, then true.
    const QPropertyNotifier watch = timer->bindableActive().addNotifier([&] { states << timer->isActive(); });
    f->click(form.CheckBox1); // stops the start-up ticking
    QCOMPARE(states, QList<bool>{false});

    QTest::mouseClick(form.RadioGroup1.Button(3), Qt::LeftButton, {}, QPoint(6, 8));
    f->click(form.bb_start);
    QCOMPARE(timer->interval(), 400);
    QCOMPARE(states, (QList<bool>{false, true}));

    // A start again at the same interval, and a level change, leave it running.
    states.clear();
    QTest::keyClick(form.Edit_Check.Handle(), Qt::Key_Return);
    QTest::mouseClick(form.RadioGroup1.Button(0), Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(Tick_Interval, 50);
    // The level chosen while running waits in Tick_Interval; the timer still has the 400 ms it was
    // started with.
    QCOMPARE(timer->interval(), 400);
    QCOMPARE(states, QList<bool>());

    // A time-out restarts it with the level now selected.
    Tick = 41;
    // Tick runs from 1 to 41, so one more tick from 41 is the time-out.
    f->tick();
    QCOMPARE(timer->interval(), 50);
    QCOMPARE(states, (QList<bool>{false, true}));
}

void TestTimedControls::levelByArrowKeyReturnsToTheAnswer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("interval");
    // Both rows start from button 2 (200 ms): left leads to button 1, right to button 3.
    QTest::newRow("left") << int(Qt::Key_Left) << 1 << 100;
    QTest::newRow("right") << int(Qt::Key_Right) << 3 << 400;
}

// As with a click, the learner types the next answer at once.
void TestTimedControls::levelByArrowKeyReturnsToTheAnswer()
{
    QFETCH(int, key);
    QFETCH(int, level);
    QFETCH(int, interval);
    f->click(f->form->CheckBox1);
    QRadioButton *selected = f->form->RadioGroup1.Button(2);
    // Takes the focus away from the answer field, so the last check proves that the level change
    // brings it back.
    selected->setFocus(Qt::TabFocusReason);
    QTest::keyClick(selected, Qt::Key(key));
    QCOMPARE(f->form->RadioGroup1.ItemIndex(), level);
    QCOMPARE(Tick_Interval, interval);
    QCOMPARE(QApplication::focusWidget(), f->form->ED_Rez.Handle());
}

QTEST_MAIN(TestTimedControls)
#include "tst_timed_controls.moc"
