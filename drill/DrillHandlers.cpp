// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's drill: state resets, the score board, the question, the check,
// the mode and the range.
#include "U_main.h"

#include "DrillState.h"
#include "Picker.h"
#include "Sentences.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

constexpr int Multiplication = 0;

// Cyrillic U+0445, not the Latin "x" the form starts with: after the first
// switch of the mode the sign stays the Cyrillic letter.
const QString multiplicationSign = QStringLiteral("х");
const QString divisionSign = QStringLiteral(":");

// A counter's index; columns outside the board count in column 2, whose
// labels the check falls back to as well.
size_t counterIndex(int32_t column)
{
    return column >= firstColumn && column <= lastColumn ? size_t(column - firstColumn) : 0;
}

} // namespace

const QString rangeError =
    QStringLiteral("Диапазон проверки должен лежать в пределах от 2 до 100, и «от» не может быть больше «до»");

void TForm1::FormCreate(TObject *)
{
    Tick = 1;
    Tick_Interval = 200;
    Count_Yes.fill(0);
    Count_No.fill(0);
    Clear_LB();
    Clear_Massiv();
    describeAnswerField();
}

void TForm1::Clear_LB()
{
    Count_Yes.fill(0);
    Count_No.fill(0);
    LB_Yes_Sum.SetCaption(IntToStr(SumInt(Count_Yes)));
    LB_No_Sum.SetCaption(IntToStr(SumInt(Count_No)));
    for (int32_t column = firstColumn; column <= lastColumn; ++column)
        yesLabel(column).SetCaption(IntToStr(Count_Yes[counterIndex(column)]));
    for (int32_t column = firstColumn; column <= lastColumn; ++column)
        noLabel(column).SetCaption(IntToStr(Count_No[counterIndex(column)]));
}

void TForm1::Clear_Massiv()
{
    for (auto &row : Massiv)
        row.fill(0);
}

void TForm1::BitBtn2Click(TObject *)
{
    Clear_LB();
    Clear_Massiv();
    say(boardClearedSentence(spokenQuestion()));
}

void TForm1::Next_Question(int32_t lower, int32_t upper, int mode)
{
    const Question q = pickQuestion(Massiv, lower, upper);
    if (mode == Multiplication) {
        Lb1.SetCaption(IntToStr(q.table));
        Lb2.SetCaption(IntToStr(q.factor));
    } else {
        Lb1.SetCaption(IntToStr(q.table * q.factor));
        Lb2.SetCaption(IntToStr(q.table));
    }
}

void TForm1::Check_Rez()
{
    TLabel *correctLabel = &Lb_Yes2;
    TLabel *wrongLabel = &Lb_no2;

    int32_t table = 0;
    int32_t second = 0; // the factor, or in division the dividend
    if (RG2.ItemIndex() == Multiplication) {
        table = StrToInt(Lb1.Caption());
        second = StrToInt(Lb2.Caption());
    } else {
        second = StrToInt(Lb1.Caption());
        table = StrToInt(Lb2.Caption());
    }

    const int32_t column = Column_Of(table);
    if (column >= firstColumn && column <= lastColumn) {
        correctLabel = &yesLabel(column);
        wrongLabel = &noLabel(column);
    }

    const int32_t lower = StrToInt(ComboBox1.Text());
    const int32_t upper = StrToInt(ComboBox2.Text());
    // The picker cannot serve any other range; refuse it before anything
    // is shown or counted, like a bound that is not a number.
    if (!rangeIsSound(lower, upper))
        throw Exception(rangeError);

    // An empty field, or anything that is not a number, answers 0.
    int32_t answer = 0;
    if (!TryStrToInt(ED_Rez.Text(), answer))
        answer = 0;

    bool correct = false;
    if (RG2.ItemIndex() == Multiplication) {
        correct = int64_t(answer) == int64_t(table) * second;
    } else {
        // Only a whole quotient can be answered; integers give the same
        // verdict as comparing with the exact real quotient.
        correct = table != 0 && int64_t(second) % table == 0 && int64_t(answer) == int64_t(second) / table;
    }

    if (correct) {
        Panel_Yes.SetColor(clGreen);
        Panel_NO.SetColor(clBtnFace);
        ED_Rez.SetText(QString());
        int32_t &counter = Count_Yes[counterIndex(column)];
        counter = addChecked(counter, 1);
        correctLabel->SetCaption(IntToStr(counter));
        Next_Question(lower, upper, RG2.ItemIndex());
        LB_Yes_Sum.SetCaption(IntToStr(SumInt(Count_Yes)));
        Tick = 1;
    } else {
        Panel_Yes.SetColor(clBtnFace);
        Panel_NO.SetColor(clRed);
        ED_Rez.SetText(QString());
        int32_t &counter = Count_No[counterIndex(column)];
        counter = addChecked(counter, 1);
        wrongLabel->SetCaption(IntToStr(counter));
        LB_No_Sum.SetCaption(IntToStr(SumInt(Count_No)));
        MessageBeep(MB_OK);
    }

    ED_Rez.SetFocus();
    say(checkSentence(correct, spokenQuestion()));
}

void TForm1::BitBtn1Click(TObject *)
{
    Check_Rez();
}

void TForm1::ED_RezKeyPress(TObject *, char16_t &Key)
{
    if (Key == 13)
        BitBtn1.Click();
    else if (Key == 27) {
        const bool ended = testRuns();
        Stop_Test();
        if (ended)
            say(testEndedSentence(StrToInt(LB_Yes_Sum.Caption()), StrToInt(LB_No_Sum.Caption())));
    }
}

void TForm1::RG2Click(TObject *)
{
    if (RG2.ItemIndex() == Multiplication) {
        Label2.SetCaption(multiplicationSign);
        Form1->SetCaption(QStringLiteral("Изучение таблицы умножения"));
    } else {
        Label2.SetCaption(divisionSign);
        Form1->SetCaption(QStringLiteral("Изучение таблицы деления"));
    }
    Clear_LB();
    Clear_Massiv();
    Lb1.SetCaption(QStringLiteral("2"));
    Lb2.SetCaption(QStringLiteral("2"));
    ED_Rez.SetText(QString());
    say(boardClearedSentence(spokenQuestion()));
}

void TForm1::ComboBox1Change(TObject *)
{
    ComboBox2.ClearItems();
    const int32_t lower = StrToInt(ComboBox1.Text());
    // Nothing below the smallest table is offered: a very negative bound
    // would otherwise fill the list for ever.
    for (int32_t n = std::max(lower, minTable); n <= 9; ++n)
        ComboBox2.AddItem(IntToStr(n));
    for (int32_t n = 10; n <= 100; n += 10)
        ComboBox2.AddItem(IntToStr(n));
    ComboBox2.SetText(ComboBox1.Text());
}
