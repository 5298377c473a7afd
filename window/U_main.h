// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Forms.h"
#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TComboBox.h"
#include "TEdit.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TProgressBar.h"
#include "TRadioGroup.h"
#include "TTimer.h"

#include <cstdint>

// The drill's one window. Its components come from the stored form; its
// handlers are defined beside the subsystem they belong to (drill/, timed/).
class TForm1 : public TForm
{
public:
    TForm1();

    void Check_Rez();
    void FormCreate(TObject *Sender);
    void BitBtn1Click(TObject *Sender);
    void Timer1Timer(TObject *Sender);
    void CheckBox1Click(TObject *Sender);
    void RadioGroup1Click(TObject *Sender);
    void BitBtn2Click(TObject *Sender);
    void bb_startClick(TObject *Sender);
    void bb_StopClick(TObject *Sender);
    void ComboBox1Change(TObject *Sender);
    void Clear_LB();
    void Clear_Massiv();
    void RG2Click(TObject *Sender);
    void ED_RezKeyPress(TObject *Sender, char16_t &Key);
    void Edit_CheckKeyPress(TObject *Sender, char16_t &Key);

    // The question
    TLabel Lb1{this, "Lb1"};
    TLabel Label2{this, "Label2"};
    TLabel Lb2{this, "Lb2"};
    TLabel Label4{this, "Label4"};
    TEdit ED_Rez{this, "ED_Rez"};
    TBitBtn BitBtn1{this, "BitBtn1"};
    TPanel Panel_Yes{this, "Panel_Yes"};
    TPanel Panel_NO{this, "Panel_NO"};

    // The range and the mode
    TLabel Label13{this, "Label13"};
    TLabel Label14{this, "Label14"};
    TLabel Label15{this, "Label15"};
    TComboBox ComboBox1{this, "ComboBox1"};
    TComboBox ComboBox2{this, "ComboBox2"};
    TRadioGroup RG2{this, "RG2"};

    // The score board
    TLabel Label1{this, "Label1"};
    TLabel Label3{this, "Label3"};
    TLabel Label5{this, "Label5"};
    TLabel Label6{this, "Label6"};
    TLabel Label7{this, "Label7"};
    TLabel Label8{this, "Label8"};
    TLabel Label9{this, "Label9"};
    TLabel Label10{this, "Label10"};
    TLabel Label11{this, "Label11"};
    TLabel Label12{this, "Label12"};
    TLabel Label18{this, "Label18"};
    TLabel Label19{this, "Label19"};
    TLabel Label20{this, "Label20"};
    TLabel Label21{this, "Label21"};
    TLabel Label22{this, "Label22"};
    TLabel Label23{this, "Label23"};
    TLabel Label24{this, "Label24"};
    TLabel Label25{this, "Label25"};
    TLabel Label26{this, "Label26"};
    TLabel Label27{this, "Label27"};
    TLabel Label16{this, "Label16"};
    TLabel Lb_Yes2{this, "Lb_Yes2"};
    TLabel Lb_Yes3{this, "Lb_Yes3"};
    TLabel Lb_Yes4{this, "Lb_Yes4"};
    TLabel Lb_Yes5{this, "Lb_Yes5"};
    TLabel Lb_Yes6{this, "Lb_Yes6"};
    TLabel Lb_Yes7{this, "Lb_Yes7"};
    TLabel Lb_Yes8{this, "Lb_Yes8"};
    TLabel Lb_Yes9{this, "Lb_Yes9"};
    TLabel Lb_Yes10{this, "Lb_Yes10"};
    TLabel Lb_Yes11{this, "Lb_Yes11"};
    TLabel Lb_Yes12{this, "Lb_Yes12"};
    TLabel Lb_Yes13{this, "Lb_Yes13"};
    TLabel Lb_Yes14{this, "Lb_Yes14"};
    TLabel Lb_Yes15{this, "Lb_Yes15"};
    TLabel Lb_Yes16{this, "Lb_Yes16"};
    TLabel Lb_Yes17{this, "Lb_Yes17"};
    TLabel Lb_Yes18{this, "Lb_Yes18"};
    TLabel Lb_Yes19{this, "Lb_Yes19"};
    TLabel Lb_no2{this, "Lb_no2"};
    TLabel Lb_no3{this, "Lb_no3"};
    TLabel Lb_no4{this, "Lb_no4"};
    TLabel Lb_no5{this, "Lb_no5"};
    TLabel Lb_no6{this, "Lb_no6"};
    TLabel Lb_no7{this, "Lb_no7"};
    TLabel Lb_no8{this, "Lb_no8"};
    TLabel Lb_no9{this, "Lb_no9"};
    TLabel Lb_no10{this, "Lb_no10"};
    TLabel Lb_no11{this, "Lb_no11"};
    TLabel Lb_no12{this, "Lb_no12"};
    TLabel Lb_no13{this, "Lb_no13"};
    TLabel Lb_no14{this, "Lb_no14"};
    TLabel Lb_no15{this, "Lb_no15"};
    TLabel Lb_no16{this, "Lb_no16"};
    TLabel Lb_no17{this, "Lb_no17"};
    TLabel Lb_no18{this, "Lb_no18"};
    TLabel Lb_no19{this, "Lb_no19"};
    TLabel LB_Yes_Sum{this, "LB_Yes_Sum"};
    TLabel LB_No_Sum{this, "LB_No_Sum"};
    TBitBtn BitBtn2{this, "BitBtn2"};

    // The timed test
    TCheckBox CheckBox1{this, "CheckBox1"};
    TRadioGroup RadioGroup1{this, "RadioGroup1"};
    TBitBtn bb_start{this, "bb_start"};
    TBitBtn bb_Stop{this, "bb_Stop"};
    TLabel Label17{this, "Label17"};
    TEdit Edit_Check{this, "Edit_Check"};
    TProgressBar ProgressBar1{this, "ProgressBar1"};
    TTimer Timer1{"Timer1", 200};

    TLabel Label28{this, "Label28"};

    // The correct-answer and wrong-answer labels of a score column 2..19.
    TLabel &yesLabel(int32_t column);
    TLabel &noLabel(int32_t column);

private:
    void Next_Question(int32_t lower, int32_t upper, int mode);
    void Stop_Test();
};

extern TForm1 *Form1;

// What a check says of a range the drill cannot ask from.
extern const QString rangeError;
