// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's drill: state resets, the score board, the question, the check,
// the mode and the range.
#include "U_main.h"

#include "Answer.h"
#include "Countdown.h"
#include "DrillState.h"
#include "ModeAndRange.h"
#include "Picker.h"
#include "Sentences.h"
#include "SysUtils.h"

void TForm1::FormCreate(TObject *)
{
    Tick = 1;
    Tick_Interval = defaultTickInterval;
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
    const Shown q = showQuestion(pickQuestion(Massiv, lower, upper), mode);
    Lb1.SetCaption(IntToStr(q.first));
    Lb2.SetCaption(IntToStr(q.second));
}

void TForm1::Check_Rez()
{
    TLabel *correctLabel = &Lb_Yes2;
    TLabel *wrongLabel = &Lb_no2;

    // Read one after the other: with both captions bad, the first one's
    // error is the one shown.
    const int32_t first = StrToInt(Lb1.Caption());
    const int32_t second = StrToInt(Lb2.Caption());
    const Operands q = operandsOf({first, second}, RG2.ItemIndex());

    const int32_t column = Column_Of(q.table);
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

    // An empty field, or anything that is not a number, leaves it 0.
    int32_t answer = 0;
    (void)TryStrToInt(ED_Rez.Text(), answer);

    const bool correct = isRight(q, RG2.ItemIndex(), answer);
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

void TForm1::RG2Click(TObject *)
{
    const ModeTexts texts = modeTexts(RG2.ItemIndex());
    Label2.SetCaption(texts.sign);
    Form1->SetCaption(texts.caption);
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
    for (int32_t n : upperBounds(StrToInt(ComboBox1.Text())))
        ComboBox2.AddItem(IntToStr(n));
    ComboBox2.SetText(ComboBox1.Text());
}
