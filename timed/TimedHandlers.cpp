// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's timed test: its controls and the countdown.
#include "U_main.h"

void TForm1::Timer1Timer(TObject *) {}
void TForm1::CheckBox1Click(TObject *) {}
void TForm1::RadioGroup1Click(TObject *) {}
void TForm1::bb_startClick(TObject *) {}
void TForm1::bb_StopClick(TObject *) {}
void TForm1::Edit_CheckKeyPress(TObject *, char16_t &) {}
void TForm1::Stop_Test() {}
