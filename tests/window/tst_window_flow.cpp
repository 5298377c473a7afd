// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QTest>

#include <set>

// Plays the drill through the window and checks which questions come, how answers are counted and
// how the range boxes react. Answering draws the next question from the current range, and Massiv
// marks it as asked until the cycle is used up or the mode changes. Questions are compared as
// "left,right" captions against fixed sequences, so every test relies on a fresh window starting
// at 2 x 2 with the same random sequence.
class TestWindowFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    void cleanup() { f.reset(); }

    void questionSequence_data();
    void questionSequence();
    void startQuestionComesOnceInFirstCycle();
    void fullCycleAsksEveryQuestionOnce();
    void rangeChangeKeepsMarks();
    void resetMidCycleContinuesRandomSequence();
    void modeSwitchRestartsDrill();
    void upperList_data();
    void upperList();
    void deletedLowerBoundEmptiesUpperBox();
    void rangeBoxCompletesWhileTyping_data();
    void rangeBoxCompletesWhileTyping();

private:
    std::unique_ptr<FormFixture> f;
};

void TestWindowFlow::questionSequence_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("range"); // lower bound typed; the upper follows it unless given
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("multiplication-2-9") << 0 << "" << QStringList{"8,2", "2,6", "3,3", "4,4", "9,3"};
    // The same draws as in the row above, shown as product and table: 8 x 2 becomes 16 : 8, and 2
    // x 6 becomes 12 : 2.
    QTest::newRow("division-2-9") << 1 << "" << QStringList{"16,8", "12,2", "9,3", "16,4", "27,9"};
    // One table has eight questions, so the list covers two full cycles: the ninth question, 2 x
    // 7, is the first after the refill.
    QTest::newRow("range-2-2-across-refill")
        << 0 << "2"
        << QStringList{"2,8", "2,2", "2,6", "2,3", "2,4", "2,9", "2,7", "2,5",
                       "2,7", "2,6", "2,5", "2,2", "2,9", "2,4", "2,8", "2,3"};
    QTest::newRow("range-100-100-division")
        << 1 << "100" << QStringList{"800,100", "200,100"};
}

void TestWindowFlow::questionSequence()
{
    QFETCH(int, mode);
    QFETCH(QString, range);
    QFETCH(QStringList, questions);
    if (mode == 1)
        f->pickMode(1);
    // An empty range leaves the start-up bounds 2 to 9.
    if (!range.isEmpty())
        f->typeInto(f->form->ComboBox1, range);
    QStringList seen;
    for (int i = 0; i < questions.size(); ++i) {
        // The first answer goes to the start-up question, so the list begins with the first one
        // drawn.
        f->answer(f->rightAnswer());
        seen << f->question();
    }
    QCOMPARE(seen, questions);
    QVERIFY(f->errors.isEmpty());
}

void TestWindowFlow::startQuestionComesOnceInFirstCycle()
{
    QStringList seen;
    // Eight tables times eight factors make a cycle of 64. The start-up 2 x 2 is not marked as
    // asked, so it is still drawn once.
    for (int i = 0; i < 64; ++i) {
        f->answer(f->rightAnswer());
        seen << f->question();
    }
    QCOMPARE(seen.indexOf(QStringLiteral("2,2")), 55); // the 56th
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 64);
}

void TestWindowFlow::fullCycleAsksEveryQuestionOnce()
{
    // 11..19 are in neither list but belong to the range.
    f->typeInto(f->form->ComboBox1, QStringLiteral("10"));
    // The upper bound goes second, because typing the lower one copies it into the upper box.
    f->typeInto(f->form->ComboBox2, QStringLiteral("20"));
    std::set<QString> asked;
    f->answer(f->rightAnswer()); // 2 x 2 from start-up
    // Eleven tables, 10 to 20, times eight factors.
    for (int i = 0; i < 88; ++i) {
        const int table = f->form->Lb1.Caption().toInt();
        QVERIFY(table >= 10 && table <= 20);
        // The insertion reports false for a question already in the set, which would be a repeat
        // within the cycle.
        QVERIFY2(asked.insert(f->question()).second, qPrintable(f->question()));
        f->answer(f->rightAnswer());
    }
    QCOMPARE(asked.size(), size_t(88));
    QCOMPARE(f->form->Lb_Yes10.Caption(), QStringLiteral("80")); // tables 10..19
    QCOMPARE(f->form->Lb_Yes11.Caption(), QStringLiteral("8"));  // table 20
    // The 88 questions of the cycle plus the 2 x 2 from start-up, which counts although it lies
    // outside the range.
    QCOMPARE(f->form->LB_Yes_Sum.Caption(), QStringLiteral("89"));
}

void TestWindowFlow::rangeChangeKeepsMarks()
{
    // The five questions are 8 x 2, 2 x 6, 3 x 3, 4 x 4 and 9 x 3. Only 3 x 3 belongs to table 3;
    // 9 x 3 marks table 9, so 3 x 9 is still to come.
    for (int i = 0; i < 5; ++i) // asks 3 x 3 among others
        f->answer(f->rightAnswer());
    f->typeInto(f->form->ComboBox1, QStringLiteral("3"));
    QStringList seen;
    for (int i = 0; i < 7; ++i) {
        f->answer(f->rightAnswer());
        seen << f->question();
    }
    // Only the set of remaining questions matters here, not their order.
    seen.sort();
    QCOMPARE(seen, (QStringList{"3,2", "3,4", "3,5", "3,6", "3,7", "3,8", "3,9"}));
}

void TestWindowFlow::resetMidCycleContinuesRandomSequence()
{
    for (int i = 0; i < 3; ++i)
        f->answer(f->rightAnswer());
    QTest::mouseClick(f->form->BitBtn2.Handle(), Qt::LeftButton);
    QCOMPARE(f->question(), QStringLiteral("3,3")); // the question stays
    f->answer(f->rightAnswer());
    QCOMPARE(f->question(), QStringLiteral("4,4")); // as without the reset, not 8 x 2 again
    QCOMPARE(f->form->LB_Yes_Sum.Caption(), QStringLiteral("1"));
}

void TestWindowFlow::modeSwitchRestartsDrill()
{
    TForm1 &form = *f->form;
    f->answer(f->rightAnswer());
    f->answer(QStringLiteral("0"));
    // Typed without Enter, so the switch finds an unfinished answer to clear.
    f->type(QStringLiteral("12"));
    // An arbitrary place in the question's time, to show that the switch leaves Tick alone.
    Tick = 9;
    QVERIFY(Massiv != TMassiv{}); // the question answered is marked asked

    f->pickMode(1);
    QVERIFY(Massiv == TMassiv{}); // and every question may come again
    QCOMPARE(form.Label2.Caption(), QStringLiteral(":"));
    QCOMPARE(form.Caption(), QStringLiteral("Изучение таблицы деления"));
    QCOMPARE(f->question(), QStringLiteral("2,2"));
    QCOMPARE(form.ED_Rez.Text(), QString());
    QCOMPARE(form.LB_Yes_Sum.Caption() + form.LB_No_Sum.Caption() + form.Lb_Yes8.Caption(), QStringLiteral("000"));
    QCOMPARE(form.Panel_NO.Color(), clRed); // the panels keep the last outcome
    QCOMPARE(Tick, 9);
    f->answer(QStringLiteral("1")); // 2 : 2
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("1"));

    // The sum of 1 from the line above would drop to 0 if this restarted the drill.
    f->pickMode(1); // the selected mode again: nothing happens
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("1"));

    f->pickMode(0);
    // The Cyrillic letter, not a Latin x, which looks the same but would not compare equal.
    QCOMPARE(form.Label2.Caption(), QString(QChar(0x0445)));
    QCOMPARE(form.Caption(), QStringLiteral("Изучение таблицы умножения"));
    QCOMPARE(f->question(), QStringLiteral("2,2"));
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("0"));
}

void TestWindowFlow::upperList_data()
{
    const QStringList decades{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QStringList>("items");
    // The list's rule has its own table (tst_mode_and_range); these are what
    // typing adds: the text converted, and copied as typed.
    QTest::newRow("5") << "5" << QStringList{"5", "6", "7", "8", "9"} + decades;
    // The list is built from the number 7, while the upper box receives the text "07".
    QTest::newRow("07") << "07" << QStringList{"7", "8", "9"} + decades;
    QTest::newRow("15") << "15" << decades;
    // The smallest 32-bit integer still converts, so this is a valid bound, not an error.
    QTest::newRow("int-min-lists-nothing-below-2")
        << "-2147483648" << QStringList{"2", "3", "4", "5", "6", "7", "8", "9"} + decades;
}

void TestWindowFlow::upperList()
{
    QFETCH(QString, lower);
    QFETCH(QStringList, items);
    f->typeInto(f->form->ComboBox1, lower);
    QCOMPARE(f->form->ComboBox1.Text(), lower);
    QCOMPARE(f->form->ComboBox2.Items(), items);
    QCOMPARE(f->form->ComboBox2.Text(), lower); // copied as typed, not as converted
}

void TestWindowFlow::deletedLowerBoundEmptiesUpperBox()
{
    TForm1 &form = *f->form;
    f->typeInto(form.ComboBox1, QString());
    // Exactly one error from the deletion; the empty text stands between doubled quotes.
    QCOMPARE(f->errors, QStringList{QStringLiteral("'''' is not a valid integer value.")});
    QCOMPARE(form.ComboBox2.Text(), QString());
    QVERIFY(form.ComboBox2.Items().isEmpty());

    // 4 is right for 2 x 2, but the range is read before anything is counted, so the sum stays 0.
    f->answer(QStringLiteral("4")); // every check now fails on the range
    QCOMPARE(f->errors.last(), QStringLiteral("'''' is not a valid integer value."));
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("0"));

    f->typeInto(form.ComboBox1, QStringLiteral("3"));
    QCOMPARE(form.ComboBox2.Text(), QStringLiteral("3"));
    // 3 to 9 give seven items, the tens from 10 to 100 another ten.
    QCOMPARE(form.ComboBox2.Items().size(), 17);
}

// Typed over the whole text, as a learner does after selecting it; "\b" is
// Backspace. The text completes to the first item that begins with it, the
// added part selected, so the next key replaces it; the change handler sees
// the completed text (the upper box follows the lower one).
void TestWindowFlow::rangeBoxCompletesWhileTyping_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("completed");
    QTest::newRow("1 completes to 10") << "ComboBox1" << "1" << "10" << "10" << "0";
    // After "1" the box holds "10" with the 0 selected; the 5 replaces it, and no item begins with
    // "15".
    QTest::newRow("the next digit replaces the completion") << "ComboBox1" << "15" << "15" << "15" << "";
    QTest::newRow("Backspace takes the completion away") << "ComboBox1" << "1\b" << "1" << "1" << "";
    QTest::newRow("3 is an item before 30") << "ComboBox1" << "3" << "3" << "3" << "";
    QTest::newRow("30 typed whole") << "ComboBox1" << "30" << "30" << "30" << "";
    // The lower box keeps its start-up 2: the upper one does not write back to it.
    QTest::newRow("upper box, 1 completes to 10") << "ComboBox2" << "1" << "2" << "10" << "0";
    QTest::newRow("upper box, 10 before 100") << "ComboBox2" << "10" << "2" << "10" << "";
}

void TestWindowFlow::rangeBoxCompletesWhileTyping()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, completed);
    // The box column holds the combo box's object name, by which it is found in the window.
    QLineEdit *edit = f->form->Handle()->findChild<QComboBox *>(box)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // One key at a time, so that each meets the completion left by the key before it.
    for (QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString(key));
    }
    QCOMPARE(f->form->ComboBox1.Text(), lower);
    QCOMPARE(f->form->ComboBox2.Text(), upper);
    QCOMPARE(edit->selectedText(), completed);
    QVERIFY(f->errors.isEmpty());
}

QTEST_MAIN(TestWindowFlow)
#include "tst_window_flow.moc"
