// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's drill: state resets, the score board, the question, the check,
// the mode and the range.
#include "U_main.h"

#include "DrillState.h"
#include "SysUtils.h"

void TForm1::FormCreate(TObject *)
{
    Tick = 1;
    Tick_Interval = 200;
    Count_Yes.fill(0);
    Count_No.fill(0);
    Clear_LB();
    Clear_Massiv();
}

void TForm1::Clear_LB()
{
    Count_Yes.fill(0);
    Count_No.fill(0);
    LB_Yes_Sum.SetCaption(IntToStr(SumInt(Count_Yes)));
    LB_No_Sum.SetCaption(IntToStr(SumInt(Count_No)));
    for (int32_t column = First_Column; column <= Last_Column; ++column)
        YesLabel(column).SetCaption(IntToStr(Count_Yes[size_t(column - First_Column)]));
    for (int32_t column = First_Column; column <= Last_Column; ++column)
        NoLabel(column).SetCaption(IntToStr(Count_No[size_t(column - First_Column)]));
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
}

void TForm1::Check_Rez() {}
void TForm1::BitBtn1Click(TObject *) {}
void TForm1::ComboBox1Change(TObject *) {}
void TForm1::RG2Click(TObject *) {}
void TForm1::ED_RezKeyPress(TObject *, char16_t &) {}
void TForm1::Next_Question(int32_t, int32_t, int) {}
