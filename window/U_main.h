// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Announcer.h"
#include "Countdown.h"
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
// handlers are in DrillHandlers.cpp and TimedHandlers.cpp, and the rules
// they run in drill/ and timed/.
class TForm1 : public TForm
{
public:
    TForm1();

    // The design's names, kept as they are; beside each, its caption or role.
    void FormCreate(TObject *Sender);          // OnCreate: drill state set, board zeroed
    void Check_Rez();                          // judges the answer; the one place that does
    void Clear_LB();                           // zeroes the counters and the board
    void Clear_Massiv();                       // forgets which questions were asked
    void BitBtn1Click(TObject *Sender);        // «Проверка»
    void ED_RezKeyPress(TObject *Sender, char16_t &Key); // Enter checks, Esc ends a test
    void BitBtn2Click(TObject *Sender);        // «Сброс»
    void RG2Click(TObject *Sender);            // the drill mode switched
    void ComboBox1Change(TObject *Sender);     // «от» changed: «до» offered from it
    void CheckBox1Click(TObject *Sender);      // «Включить проверку»
    void RadioGroup1Click(TObject *Sender);    // a level chosen
    void bb_startClick(TObject *Sender);       // «СТАРТ»
    void bb_StopClick(TObject *Sender);        // «СТОП»
    void Edit_CheckKeyPress(TObject *Sender, char16_t &Key); // Enter in «Ограничение» starts
    void Timer1Timer(TObject *Sender);         // one countdown tick

    // The question
    TLabel Lb1{this, "Lb1"};                   // first operand
    TLabel Label2{this, "Label2"};             // the sign: "x", "х" or ":"
    TLabel Lb2{this, "Lb2"};                   // second operand
    TLabel Label4{this, "Label4"};             // "="
    TEdit ED_Rez{this, "ED_Rez"};              // the answer
    TBitBtn BitBtn1{this, "BitBtn1"};          // «Проверка»
    TPanel Panel_Yes{this, "Panel_Yes"};       // green: right
    TPanel Panel_NO{this, "Panel_NO"};         // red: wrong

    // The range and the mode
    TLabel Label13{this, "Label13"};           // «Диапазон проверки»
    TLabel Label14{this, "Label14"};           // «от»
    TLabel Label15{this, "Label15"};           // «до»
    TComboBox ComboBox1{this, "ComboBox1"};    // lower bound, under «от»
    TComboBox ComboBox2{this, "ComboBox2"};    // upper bound, under «до»
    TRadioGroup RG2{this, "RG2"};              // the drill mode: «Умножение», «Деление»

    // The score board: a header, a correct and a wrong label per column
    TLabel Label1{this, "Label1"};             // «Правильных ответов:»
    TLabel Label3{this, "Label3"};             // «Не правильных ответов:»
    TLabel Label5{this, "Label5"};             // header «2»
    TLabel Label6{this, "Label6"};             // header «3»
    TLabel Label7{this, "Label7"};             // header «4»
    TLabel Label8{this, "Label8"};             // header «5»
    TLabel Label9{this, "Label9"};             // header «6»
    TLabel Label10{this, "Label10"};           // header «7»
    TLabel Label11{this, "Label11"};           // header «8»
    TLabel Label12{this, "Label12"};           // header «9»
    TLabel Label18{this, "Label18"};           // header «10»
    TLabel Label19{this, "Label19"};           // header «20»
    TLabel Label20{this, "Label20"};           // header «30»
    TLabel Label21{this, "Label21"};           // header «40»
    TLabel Label22{this, "Label22"};           // header «50»
    TLabel Label23{this, "Label23"};           // header «60»
    TLabel Label24{this, "Label24"};           // header «70»
    TLabel Label25{this, "Label25"};           // header «80»
    TLabel Label26{this, "Label26"};           // header «90»
    TLabel Label27{this, "Label27"};           // header «100»
    TLabel Label16{this, "Label16"};           // «Итого»
    // Under each header, from «2» to «100»: the correct answers (Lb_Yes2..19)
    // and the wrong ones (Lb_no2..19), paired in scoreLabels (U_main.cpp).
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
    TLabel LB_Yes_Sum{this, "LB_Yes_Sum"};     // correct in all; the countdown reads it back
    TLabel LB_No_Sum{this, "LB_No_Sum"};       // wrong in all
    TBitBtn BitBtn2{this, "BitBtn2"};          // «Сброс»

    // The timed test
    TCheckBox CheckBox1{this, "CheckBox1"};    // «Включить проверку»: the test switch
    TRadioGroup RadioGroup1{this, "RadioGroup1"}; // «Уровень сложности»: the level, "1".."4"
    TBitBtn bb_start{this, "bb_start"};        // «СТАРТ»
    TBitBtn bb_Stop{this, "bb_Stop"};          // «СТОП», over «СТАРТ»
    TLabel Label17{this, "Label17"};           // «Ограничение»
    TEdit Edit_Check{this, "Edit_Check"};      // the limit, under «Ограничение»
    TProgressBar ProgressBar1{this, "ProgressBar1"}; // the question's time, steps 0..40
    TTimer Timer1{"Timer1", defaultTickInterval}; // the countdown's tick

    TLabel Label28{this, "Label28"};           // «Техническая поддержка:», along the bottom

    // What the screen reader is told beyond the control in focus: what a
    // sighted learner sees change elsewhere in the window.
    Announcer Speech{this};

    // The correct-answer and wrong-answer labels of a score column 2..19.
    TLabel &yesLabel(int32_t column);
    TLabel &noLabel(int32_t column);

private:
    void Next_Question(int32_t lower, int32_t upper, int mode); // draws and shows a question
    void Stop_Test();                          // ends a test, unlocks the settings

    // Tells the screen-reader bridge that the score labels are a table.
    void describeScoreBoard();

    // The question on screen in words, and the answer field's description
    // (the question and the score) brought up to date.
    QString spokenQuestion() const;
    void describeAnswerField();
    // Describes the answer field anew and tells the screen reader the news.
    void say(const QString &news);
    // Said at once, from the control the learner is on: before a handler
    // moves the focus, after which the screen reader would first read the
    // answer field whole.
    void sayNow(const QString &news);
    // Whether a timed test is counting down.
    bool testRuns() const;
};

extern TForm1 *Form1;
