// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"
#include "ScreenReaderNames.h"
// The generated code names its parameter after the form, as our global is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_U_main.h"
#pragma GCC diagnostic pop

#include <QAccessible>
#include <QTest>

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    void cleanup() { f.reset(); }

    void namesAndDescriptions_data();
    void namesAndDescriptions();
    void aFieldsTextIsReadAsOneRun();
    void panelsSayWhetherTheyAreLit();
    void countsFollowTheBoard();
    void checksAreHeard_data();
    void checksAreHeard();
    void aWrongAnswerRepeatedIsHeardAgain();
    void aTimedTestIsHeard();
    void escEndsATestAloudOnlyWhenOneRuns();
    void boardAndModeChangesAreHeard();
    void aRefusedCheckSaysNothing();
    void heardBeforeTheFocusReturns_data();
    void heardBeforeTheFocusReturns();
    void aResumedQuestionSaysItsTimeLeft_data();
    void aResumedQuestionSaysItsTimeLeft();
    void speechStillPlayingHoldsWhatComes_data();
    void speechStillPlayingHoldsWhatComes();
    void announcementsReachTheScreenReader();
    void theFormsNamesOutliveAQtWithoutAccessibility();

private:
    static QString text(TControl &c, QAccessible::Text t)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c.Handle());
        return iface ? iface->text(t) : QStringLiteral("<none>");
    }
    std::unique_ptr<FormFixture> f;
};

void TestAccessibility::namesAndDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");
    QTest::newRow("Lb1") << "Lb1" << "2" << "Первое число вопроса";
    QTest::newRow("Label2") << "Label2" << "x" << "Знак действия";
    QTest::newRow("Lb_Yes7") << "Lb_Yes7" << "0" << "Правильных ответов по таблице 7";
    QTest::newRow("Lb_no13") << "Lb_no13" << "0" << "Неправильных ответов по таблицам от 40 до 49";
    QTest::newRow("Lb_Yes19") << "Lb_Yes19" << "0" << "Правильных ответов по таблице 100";
    QTest::newRow("LB_No_Sum") << "LB_No_Sum" << "0" << "Всего неправильных ответов";
    QTest::newRow("Label1") << "Label1" << "Правильных ответов:" << "";
    QTest::newRow("BitBtn1") << "BitBtn1" << "Проверка" << "";
    QTest::newRow("CheckBox1") << "CheckBox1" << "Включить проверку" << "";
    QTest::newRow("ED_Rez") << "ED_Rez" << "Ответ"
                            << "2 умножить на 2. Правильных ответов: 0. Неправильных ответов: 0.";
    // Named by their captions, not by the numbers they hold.
    QTest::newRow("ComboBox1") << "ComboBox1" << "от" << "Диапазон проверки от";
    QTest::newRow("ComboBox2") << "ComboBox2" << "до" << "Диапазон проверки до";
    QTest::newRow("Panel_Yes") << "Panel_Yes" << "Зелёный сигнал: ответ верный" << "горит";
}

void TestAccessibility::namesAndDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    auto *w = f->form->Handle()->findChild<QWidget *>(name);
    QVERIFY(w);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

// A screen reader reads a text run by run: with no run over it, the «4» the
// answer field starts with is not read at all, only that it is selected.
void TestAccessibility::aFieldsTextIsReadAsOneRun()
{
#ifndef Q_OS_UNIX
    QSKIP("Qt's own line edit on Windows");
#endif
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f->form->ED_Rez.Handle());
    QVERIFY(iface && iface->textInterface());
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), QStringLiteral("4"));
    int start = -1;
    int end = -1;
    iface->textInterface()->attributes(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, 1));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("4"));
    QVERIFY(iface->state().editable);
}

void TestAccessibility::panelsSayWhetherTheyAreLit()
{
    f->answer(QStringLiteral("0"));
    QCOMPARE(text(f->form->Panel_Yes, QAccessible::Description), QStringLiteral("погашен"));
    QCOMPARE(text(f->form->Panel_NO, QAccessible::Description), QStringLiteral("горит"));
    f->answer(f->rightAnswer());
    QCOMPARE(text(f->form->Panel_Yes, QAccessible::Description), QStringLiteral("горит"));
    QCOMPARE(text(f->form->Panel_NO, QAccessible::Description), QStringLiteral("погашен"));
}

void TestAccessibility::countsFollowTheBoard()
{
    f->answer(f->rightAnswer()); // 2 x 2, counted in column 2
    QCOMPARE(text(f->form->Lb_Yes2, QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(text(f->form->LB_Yes_Sum, QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(text(f->form->Lb1, QAccessible::Name), QStringLiteral("8"));
}

void TestAccessibility::checksAreHeard_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("operation");
    QTest::newRow("multiplication, right") << 0 << true << "умножить на";
    QTest::newRow("multiplication, wrong") << 0 << false << "умножить на";
    QTest::newRow("division, right") << 1 << true << "разделить на";
    QTest::newRow("division, wrong") << 1 << false << "разделить на";
}

// A right answer is heard as the question the window now shows, a wrong
// one as the verdict alone; the answer field's description carries the
// question with the score.
void TestAccessibility::checksAreHeard()
{
    QFETCH(int, mode);
    QFETCH(bool, right);
    QFETCH(QString, operation);
    if (mode == 1)
        f->pickMode(1);
    f->heard();
    const QString before = f->question();
    f->answer(right ? f->rightAnswer() : QStringLiteral("0"));
    QCOMPARE(f->question() != before, right);
    const QString question = f->form->Lb1.Caption() + u' ' + operation + u' ' + f->form->Lb2.Caption();
    QCOMPARE(f->heard(), QStringList{right ? question + u'.' : QStringLiteral("Неверно.")});
    QCOMPARE(text(f->form->ED_Rez, QAccessible::Description),
             question + (right ? QStringLiteral(". Правильных ответов: 1. Неправильных ответов: 0.")
                               : QStringLiteral(". Правильных ответов: 0. Неправильных ответов: 1.")));
    QCOMPARE(QApplication::focusWidget(), f->form->ED_Rez.Handle());
}

void TestAccessibility::aWrongAnswerRepeatedIsHeardAgain()
{
    const QString wrong = QStringLiteral("Неверно.");
    f->answer(QStringLiteral("5"));
    QCOMPARE(f->heard(), QStringList{wrong});
    // The same words again are a new utterance.
    f->answer(QStringLiteral("5"));
    QCOMPARE(f->heard(), QStringList{wrong});
}

// A level-4 test with limit 1: its start, a time-out, a right answer, its end.
void TestAccessibility::aTimedTestIsHeard()
{
    f->click(f->form->CheckBox1);
    static_cast<QLineEdit *>(f->form->Edit_Check.Handle())->setText(QStringLiteral("1"));
    QTest::keyClick(f->form->Edit_Check.Handle(), Qt::Key_Return);
    QCOMPARE(f->heard(), QStringList{"Старт. 2 умножить на 2. Ограничение 1."});
    f->type(QString());
    f->tick(40);
    QCOMPARE(f->heard(), QStringList()); // the bar's steps say nothing
    f->tick();
    // The time-out and the check it runs, as one utterance.
    QCOMPARE(f->heard(), QStringList{"Время вышло. Неверно."});
    f->answer(f->rightAnswer());
    QCOMPARE(f->heard().size(), 1);
    f->tick(41);
    QCOMPARE(f->heard(),
             QStringList{"Проверка на время окончена. Правильных ответов: 1. Неправильных ответов: 1."});
}

void TestAccessibility::escEndsATestAloudOnlyWhenOneRuns()
{
    f->click(f->form->CheckBox1);
    f->click(f->form->bb_start);
    f->answer(QStringLiteral("0"));
    f->heard();
    QTest::keyClick(f->form->ED_Rez.Handle(), Qt::Key_Escape);
    QCOMPARE(f->heard(),
             QStringList{"Проверка на время окончена. Правильных ответов: 0. Неправильных ответов: 1."});
    QTest::keyClick(f->form->ED_Rez.Handle(), Qt::Key_Escape);
    QCOMPARE(f->heard(), QStringList());
}

void TestAccessibility::boardAndModeChangesAreHeard()
{
    f->click(f->form->CheckBox1);
    f->click(f->form->bb_start);
    QCOMPARE(f->heard(), QStringList{"Старт. 2 умножить на 2."});
    f->click(f->form->bb_Stop);
    QCOMPARE(f->heard(), QStringList{"Стоп."});
    f->answer(f->rightAnswer());
    f->heard();
    const QString question = f->form->Lb1.Caption() + QStringLiteral(" умножить на ") + f->form->Lb2.Caption();
    f->click(f->form->BitBtn2);
    QCOMPARE(f->heard(), QStringList{"Счёт обнулён. " + question + u'.'});
    f->pickMode(1);
    QCOMPARE(f->heard(), QStringList{"Счёт обнулён. 2 разделить на 2."});
    QCOMPARE(text(f->form->ED_Rez, QAccessible::Description),
             QStringLiteral("2 разделить на 2. Правильных ответов: 0. Неправильных ответов: 0."));
}

void TestAccessibility::heardBeforeTheFocusReturns_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("a level by arrow key") << "level" << "Уровень 2.";
    QTest::newRow("a start by Enter in the limit field") << "limit" << "Старт. 2 умножить на 2. Ограничение 3.";
    QTest::newRow("a start by the start button") << "start" << "Старт. 2 умножить на 2.";
}

// Said while the control she acted on still has the focus: the screen
// reader speaks it first, before it reads the answer field whole.
void TestAccessibility::heardBeforeTheFocusReturns()
{
    QFETCH(QString, what);
    QFETCH(QString, sentence);
    f->click(f->form->CheckBox1);
    f->heard();
    QWidget *acted = nullptr;
    QWidget *focusWhenSaid = nullptr;
    f->form->Speech.onSpoken = [&](const QString &utterance) {
        f->spoken << utterance;
        focusWhenSaid = QApplication::focusWidget();
    };
    if (what == QLatin1String("level")) {
        acted = f->form->RadioGroup1.Button(2);
        acted->setFocus(Qt::TabFocusReason);
        QTest::keyClick(acted, Qt::Key_Left);
        acted = f->form->RadioGroup1.Button(1);
    } else if (what == QLatin1String("limit")) {
        acted = f->form->Edit_Check.Handle();
        acted->setFocus(Qt::TabFocusReason);
        static_cast<QLineEdit *>(acted)->setText(QStringLiteral("3"));
        QTest::keyClick(acted, Qt::Key_Return);
    } else {
        acted = f->form->bb_start.Handle();
        acted->setFocus(Qt::TabFocusReason);
        QTest::keyClick(acted, Qt::Key_Space);
    }
    QCOMPARE(f->heard(), QStringList{sentence});
    QCOMPARE(focusWhenSaid, acted);
    QCOMPARE(QApplication::focusWidget(), f->form->ED_Rez.Handle());
}

void TestAccessibility::aResumedQuestionSaysItsTimeLeft_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("heard");
    // 41 ticks a question; the next tick after the start shows the next step.
    QTest::newRow("level 3, bar at 20: 21 ticks of 200 ms") << 2 << 20 << "Старт. 2 умножить на 2. Осталось секунд: 5.";
    QTest::newRow("level 4, bar at 39: 2 ticks of 400 ms") << 3 << 39 << "Старт. 2 умножить на 2. Осталось секунд: 1.";
    QTest::newRow("level 1, bar at 10: 31 ticks of 50 ms") << 0 << 10 << "Старт. 2 умножить на 2. Осталось секунд: 2.";
}

// Stopped in the middle of a question and started again, the test goes on
// where the bar stood: she hears how long she has, as a sighted learner
// sees it.
void TestAccessibility::aResumedQuestionSaysItsTimeLeft()
{
    QFETCH(int, level);
    QFETCH(int, ticks);
    QFETCH(QString, heard);
    f->click(f->form->CheckBox1);
    QTest::mouseClick(f->form->RadioGroup1.Button(level), Qt::LeftButton, {}, QPoint(6, 8));
    f->click(f->form->bb_start);
    f->tick(ticks);
    f->click(f->form->bb_Stop);
    f->heard();
    f->click(f->form->bb_start);
    QCOMPARE(f->heard(), QStringList{heard});
    // The time said is the countdown's: its time-out comes at the tick that many ticks on.
    const int left = 41 - ticks;
    f->tick(left - 1);
    QCOMPARE(f->heard(), QStringList());
    f->tick();
    const QStringList timeOut = f->heard();
    QCOMPARE(timeOut.size(), 1);
    QVERIFY2(timeOut[0].startsWith(QStringLiteral("Время вышло.")), qPrintable(timeOut[0]));
}

void TestAccessibility::speechStillPlayingHoldsWhatComes_data()
{
    QTest::addColumn<bool>("byEnter");        // started by Enter in the limit field, not a click
    QTest::addColumn<QStringList>("answers"); // typed, with no key, before each time-out
    QTest::addColumn<bool>("key");            // a key pressed after them
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("time-outs while the start is read: the last one alone")
        << false << QStringList{"", "", ""} << false << QStringList{"Время вышло. Неверно."};
    // The limit field leaves Enter to its parents: the same key, not a new one.
    QTest::newRow("the same, started by Enter")
        << true << QStringList{"", "", ""} << false << QStringList{"Время вышло. Неверно."};
    QTest::newRow("a new question kept beside a later verdict")
        << false << QStringList{"right", ""} << false
        << QStringList{"Время вышло. 8 умножить на 2. Время вышло. Неверно."};
    QTest::newRow("a key sends what is held at once")
        << false << QStringList{""} << true << QStringList{"Время вышло. Неверно."};
}

// A level-4 test: its words and then the answer field's take 1 s each, as
// the clock goes; time-outs come meanwhile.
void TestAccessibility::speechStillPlayingHoldsWhatComes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' screen readers cut their speech for a new sentence: nothing is held there (tst_windows_reader)");
#endif
    QFETCH(bool, byEnter);
    QFETCH(QStringList, answers);
    QFETCH(bool, key);
    QFETCH(QStringList, heard);
    qint64 now = 0;
    f->form->Speech.clock = [&now] { return now; };
    f->form->Speech.duration = [](const QString &) { return qint64(1000); };
    f->click(f->form->CheckBox1);
    if (byEnter)
        QTest::keyClick(f->form->Edit_Check.Handle(), Qt::Key_Return);
    else
        f->click(f->form->bb_start);
    QCOMPARE(f->heard(), QStringList{"Старт. 2 умножить на 2."});
    for (const QString &answer : answers) {
        now += 500;
        static_cast<QLineEdit *>(f->form->ED_Rez.Handle())
            ->setText(answer == QLatin1String("right") ? f->rightAnswer() : answer);
        f->tick(41);
        QCOMPARE(f->heard(), QStringList()); // held: the start is still being read
    }
    if (key)
        QTest::keyClick(f->form->ED_Rez.Handle(), Qt::Key_Shift);
    else {
        now = 2000;
        f->form->Speech.release();
    }
    QCOMPARE(f->heard(), heard);
}

// The error box speaks for itself; the refused check adds nothing.
void TestAccessibility::aRefusedCheckSaysNothing()
{
    f->typeInto(f->form->ComboBox2, QStringLiteral("abc"));
    f->answer(QStringLiteral("4"));
    QCOMPARE(f->errors.size(), 1);
    QCOMPARE(f->heard(), QStringList());
}

// On Linux a notification, shown anew for each utterance.
void TestAccessibility::announcementsReachTheScreenReader()
{
    f->answer(QStringLiteral("0"));
    f->heard();
#ifdef Q_OS_WIN
    QSKIP("Windows hears announcements through UI Automation: tst_uia");
#else
    auto *box = f->form->Handle()->findChild<QWidget *>(QStringLiteral("Announcement"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Неверно."));
#endif
}

// The browser's Qt drops what uic sets for screen readers; the names made
// from the form must give every widget the same.
void TestAccessibility::theFormsNamesOutliveAQtWithoutAccessibility()
{
    QWidget fromUic;
    Ui::TForm1().setupUi(&fromUic);
    QWidget generated;
    Ui::TForm1().setupUi(&generated);
    for (QWidget *w : generated.findChildren<QWidget *>()) {
        w->setAccessibleName(QString());
        w->setAccessibleDescription(QString());
    }
    nameForScreenReaders(&generated);
    int named = 0;
    for (QWidget *w : fromUic.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        auto *g = generated.findChild<QWidget *>(w->objectName());
        QVERIFY(g);
        QCOMPARE(g->accessibleName(), w->accessibleName());
        QCOMPARE(g->accessibleDescription(), w->accessibleDescription());
        named += !w->accessibleName().isEmpty() + !w->accessibleDescription().isEmpty();
    }
    QVERIFY(named > 0);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
