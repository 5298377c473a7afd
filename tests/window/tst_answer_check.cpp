// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QTest>

// Checks how the form marks an answer, whether it comes by Enter, by a click on BitBtn1 or by a
// direct call to Check_Rez(). A fresh FormFixture is built before and dropped after every test
// function and data row, so counts, colours and question begin alike each time. The data-driven
// tests set a question or a range, submit an answer, then compare the labels as well as the
// globals Tick, Count_Yes and Count_No. With a sound range the answer is counted and the box
// emptied; with an unsound one an error is reported and the state stays as it was.
class TestAnswerCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    void cleanup() { f.reset(); }

    void answerPaths_data();
    void answerPaths();
    void totalsAddUpOverSeveralColumns();
    void badRangeChangesNothing_data();
    void badRangeChangesNothing();
    void checkFromElsewhereReturnsFocus();
    void enterWithoutTextChecksTheAnswer();

private:
    std::unique_ptr<FormFixture> f;
};

// Rows with mode 0 multiply lb1 by lb2, rows with mode 1 divide lb1 by lb2. The last value is the
// score column, 2 to 19, in which the answer must be counted.
void TestAnswerCheck::answerPaths_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("lb1");
    QTest::addColumn<QString>("lb2");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<bool>("correct");
    QTest::addColumn<int>("column");

    QTest::newRow("right") << 0 << "2" << "2" << "4" << false << true << 2;
    QTest::newRow("right-by-click") << 0 << "2" << "2" << "4" << true << true << 2;
    QTest::newRow("wrong") << 0 << "2" << "2" << "5" << false << false << 2;
    QTest::newRow("wrong-by-click") << 0 << "2" << "2" << "5" << true << false << 2;
    QTest::newRow("empty") << 0 << "2" << "2" << "" << false << false << 2;
    QTest::newRow("letters") << 0 << "2" << "2" << "abc" << false << false << 2;
    QTest::newRow("lone-sign") << 0 << "2" << "2" << "-" << false << false << 2;
    // Too large for a 32-bit int. Like letters or an empty box, it must count as a wrong answer
    // and raise no error.
    QTest::newRow("out-of-range") << 0 << "2" << "2" << "99999999999" << false << false << 2;
    QTest::newRow("non-ascii") << 0 << "2" << "2" << "четыре" << false << false << 2;
    // A leading blank and a $ prefix for hexadecimal are accepted, a trailing blank is not: " 4"
    // and "$4" are right, "4 " is wrong.
    QTest::newRow("leading-blank-right") << 0 << "2" << "2" << " 4" << false << true << 2;
    QTest::newRow("hex-right") << 0 << "2" << "2" << "$4" << false << true << 2;
    QTest::newRow("trailing-blank-wrong") << 0 << "2" << "2" << "4 " << false << false << 2;
    // In multiplication the first operand picks the column, so 7 by 8 counts in 7 and 8 by 7 in 8.
    // Larger numbers share the later columns: 45 counts in 13, 100 in 19.
    QTest::newRow("first-operand-is-table") << 0 << "7" << "8" << "56" << false << true << 7;
    QTest::newRow("other-way-round") << 0 << "8" << "7" << "56" << false << true << 8;
    QTest::newRow("forty-five-by-six") << 0 << "45" << "6" << "270" << false << true << 13;
    QTest::newRow("hundred-by-nine") << 0 << "100" << "9" << "900" << false << true << 19;
    QTest::newRow("division-right") << 1 << "2" << "2" << "1" << false << true << 2;
    // In division the divisor picks the column: 56 by 8 counts in 8, not 56.
    QTest::newRow("division-divisor-is-table") << 1 << "56" << "8" << "7" << true << true << 8;
    QTest::newRow("division-product-is-wrong") << 1 << "56" << "8" << "448" << false << false << 8;
    // 7 by 2 leaves a remainder, so the truncated quotient 3 must not pass as right.
    QTest::newRow("division-non-whole-quotient") << 1 << "7" << "2" << "3" << false << false << 2;
    QTest::newRow("division-hundred") << 1 << "900" << "100" << "9" << false << true << 19;
}

void TestAnswerCheck::answerPaths()
{
    QFETCH(int, mode);
    QFETCH(QString, lb1);
    QFETCH(QString, lb2);
    QFETCH(QString, typed);
    QFETCH(bool, byClick);
    QFETCH(bool, correct);
    QFETCH(int, column);

    TForm1 &form = *f->form;
    form.RG2.SetItemIndex(mode);
    form.Lb1.SetCaption(lb1);
    form.Lb2.SetCaption(lb2);
    // A marker unlike the 1 that a right answer sets, so the comparison below can tell a restarted
    // countdown from one left running.
    Tick = 17;
    f->type(typed);
    if (byClick)
        QTest::mouseClick(form.BitBtn1.Handle(), Qt::LeftButton);
    else
        QTest::keyClick(form.ED_Rez.Handle(), Qt::Key_Return);

    QVERIFY(f->errors.isEmpty());
    QCOMPARE(form.ED_Rez.Text(), QString());
    // Holds for the click rows too: the check itself has to bring the focus back from the button.
    QCOMPARE(QApplication::focusWidget(), form.ED_Rez.Handle());
    QCOMPARE(form.Panel_Yes.Color(), correct ? clGreen : clBtnFace);
    QCOMPARE(form.Panel_NO.Color(), correct ? clBtnFace : clRed);
    QCOMPARE(form.yesLabel(column).Caption(), correct ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(form.noLabel(column).Caption(), correct ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(form.LB_Yes_Sum.Caption(), correct ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(form.LB_No_Sum.Caption(), correct ? QStringLiteral("0") : QStringLiteral("1"));
    // The arrays start at column 2, so column 2 is index 0 and column 19 is index 17.
    QCOMPARE(Count_Yes[size_t(column - 2)], correct ? 1 : 0);
    QCOMPARE(Count_No[size_t(column - 2)], correct ? 0 : 1);
    QCOMPARE(f->beeps, correct ? 0 : 1);
    QCOMPARE(Tick, correct ? 1 : 17);
    QCOMPARE(marks(), correct ? 1 : 0); // a new question is drawn only after a right answer
    if (!correct)
        QCOMPARE(f->question(), lb1 + QLatin1Char(',') + lb2);
}

// Ten right answers, each to a newly drawn question, then two wrong ones to the same question,
// since a wrong answer draws no other.
void TestAnswerCheck::totalsAddUpOverSeveralColumns()
{
    TForm1 &form = *f->form;
    for (int i = 0; i < 10; ++i)
        f->answer(f->rightAnswer());
    f->answer(QStringLiteral("0"));
    f->answer(QStringLiteral("0"));
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("10"));
    QCOMPARE(form.LB_No_Sum.Caption(), QStringLiteral("2"));
    int shown = 0;
    // Adding up the column labels makes the test independent of which columns the drawn questions
    // fell in.
    for (int column = 2; column <= 19; ++column)
        shown += form.yesLabel(column).Caption().toInt();
    QCOMPARE(shown, 10);
    QCOMPARE(f->beeps, 2);
}

void TestAnswerCheck::badRangeChangesNothing_data()
{
    // The box's words, spelt out: a change to them must show here.
    const QString unsound =
        QStringLiteral("Диапазон проверки должен лежать в пределах от 2 до 100, и «от» не может быть больше «до».");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters-upper") << "2" << "abc" << "''abc'' is not a valid integer value.";
    QTest::newRow("empty-upper") << "2" << "" << "'''' is not a valid integer value.";
    // With both ends bad only the lower one is quoted, which fixes the order of conversion.
    QTest::newRow("both-bad-lower-quoted") << "x" << "y" << "''x'' is not a valid integer value.";
    QTest::newRow("trailing-blank") << "2 " << "9" << "''2 '' is not a valid integer value.";
    QTest::newRow("upper-below-lower") << "9" << "5" << unsound;
    QTest::newRow("lower-below-two") << "1" << "9" << unsound;
    // The two ends are equal, so only the lower bound of 2 can refuse this row.
    QTest::newRow("lower-zero") << "0" << "0" << unsound;
    QTest::newRow("lower-negative") << "-5" << "9" << unsound;
    QTest::newRow("upper-above-hundred") << "2" << "101" << unsound;
    // Both ends convert, so the refusal must come from comparing them with the bounds. Their
    // difference, 4294967295, would overflow an int.
    QTest::newRow("int-min-to-int-max") << "-2147483648" << "2147483647" << unsound;
}

// Enter is tried first, then the button, on the same form without a reset in between, so anything
// the first refusal changed would show in the second pass.
void TestAnswerCheck::badRangeChangesNothing()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, message);
    TForm1 &form = *f->form;
    form.ComboBox1.SetText(lower);
    form.ComboBox2.SetText(upper);

    for (const bool byClick : {false, true}) {
        f->type(QStringLiteral("4")); // the right answer: still refused
        if (byClick) {
            // The focus is parked on another button and BitBtn1 is clicked from code, so a refused
            // check that pulled the focus into the answer box would be noticed.
            form.BitBtn2.Handle()->setFocus();
            form.BitBtn1.Click();
        } else {
            QTest::keyClick(form.ED_Rez.Handle(), Qt::Key_Return);
        }
        QCOMPARE(f->errors.last(), message);
        QCOMPARE(form.ED_Rez.Text(), QStringLiteral("4"));
        QCOMPARE(QApplication::focusWidget(), byClick ? form.BitBtn2.Handle() : form.ED_Rez.Handle());
    }
    QCOMPARE(f->errors.size(), 2);
    QCOMPARE(form.Panel_Yes.Color(), clGreen); // both still lit as at start-up
    QCOMPARE(form.Panel_NO.Color(), clRed);
    QCOMPARE(SumInt(Count_Yes) + SumInt(Count_No), 0);
    // Three labels read as one string, each of them "0".
    QCOMPARE(form.LB_Yes_Sum.Caption() + form.LB_No_Sum.Caption() + form.Lb_Yes2.Caption(), QStringLiteral("000"));
    QCOMPARE(f->question(), QStringLiteral("2,2"));
    QCOMPARE(f->beeps, 0);
    QCOMPARE(marks(), 0);
}

// The counterpart of the refused check above: with a sound range the check takes the focus to the
// answer box, even from a range box.
void TestAnswerCheck::checkFromElsewhereReturnsFocus()
{
    TForm1 &form = *f->form;
    form.ComboBox2.Handle()->setFocus();
    form.Check_Rez(); // as the countdown runs it
    QCOMPARE(QApplication::focusWidget(), form.ED_Rez.Handle());
}

void TestAnswerCheck::enterWithoutTextChecksTheAnswer()
{
    f->type(f->rightAnswer());
    // The event carries the key code but empty text, so a handler looking for a carriage return in
    // the text would miss it.
    QTest::sendKeyEvent(QTest::Click, f->form->ED_Rez.Handle(), Qt::Key_Return, QString(), Qt::NoModifier);
    QCOMPARE(f->form->LB_Yes_Sum.Caption(), QStringLiteral("1"));
}

QTEST_MAIN(TestAnswerCheck)
#include "tst_answer_check.moc"
