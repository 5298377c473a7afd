// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's timed test: its controls, the answer field's keys (Esc ends a
// test) and the countdown.
#include "U_main.h"

#include "Countdown.h"
#include "Sentences.h"
#include "SysUtils.h"

void TForm1::CheckBox1Click(TObject *)
{
    Tick = 1;
    Timer1.SetInterval(0);
    if (CheckBox1.Checked()) {
        RadioGroup1.SetEnabled(true);
        bb_start.SetEnabled(true);
        bb_Stop.SetEnabled(true);
        bb_Stop.SetVisible(false);
        bb_start.SetVisible(true);
        Edit_Check.SetEnabled(true);
    } else {
        RadioGroup1.SetEnabled(false);
        bb_start.SetEnabled(false);
        bb_Stop.SetEnabled(false);
        Edit_Check.SetEnabled(false);
    }
}

void TForm1::RadioGroup1Click(TObject *)
{
    Tick_Interval = levelInterval(RadioGroup1.ItemIndex());
    sayNow(levelSentence(RadioGroup1.Items().value(RadioGroup1.ItemIndex())));
    ED_Rez.SetFocus();
}

namespace {

// The limit the start sequence will take from the field, if any.
std::optional<int32_t> limitTyped(const QString &text)
{
    int32_t limit = 0;
    return TryStrToInt(text, limit) ? std::optional(limit) : std::nullopt;
}

} // namespace

void TForm1::bb_startClick(TObject *)
{
    // A question stopped in the middle goes on where its bar stood.
    sayNow(testStartedSentence(limitTyped(Edit_Check.Text()), spokenQuestion(),
                               Tick > 1 ? std::optional(secondsLeft(Tick, Tick_Interval)) : std::nullopt));
    Timer1.SetInterval(Tick_Interval);
    bb_start.SetVisible(false);
    bb_Stop.SetVisible(true);
    ED_Rez.SetFocus();
    if (Edit_Check.Text().isEmpty()) {
        bb_Stop.SetEnabled(true);
        Limit = noLimit;
        return;
    }
    try {
        Limit = StrToInt(Edit_Check.Text());
        bb_Stop.SetEnabled(false);
        ComboBox1.SetEnabled(false);
        ComboBox2.SetEnabled(false);
        BitBtn2.SetEnabled(false);
        CheckBox1.SetEnabled(false);
        RadioGroup1.SetEnabled(false);
        Edit_Check.SetEnabled(false);
        Clear_LB();
    } catch (const Exception &) {
        // A limit that is not a number means no limit, without a word.
        bb_Stop.SetEnabled(true);
        Limit = noLimit;
    }
    describeAnswerField();
}

void TForm1::bb_StopClick(TObject *)
{
    Timer1.SetInterval(0);
    bb_start.SetVisible(true);
    bb_Stop.SetVisible(false);
    ED_Rez.SetFocus();
    Limit = noLimit;
    say(testPausedSentence());
}

void TForm1::Stop_Test()
{
    Timer1.SetInterval(0);
    bb_start.SetVisible(true);
    bb_Stop.SetVisible(false);
    ED_Rez.SetFocus();
    Limit = noLimit;
    ComboBox1.SetEnabled(true);
    ComboBox2.SetEnabled(true);
    BitBtn2.SetEnabled(true);
    CheckBox1.SetEnabled(true);
    RadioGroup1.SetEnabled(true);
    Edit_Check.SetEnabled(true);
}

// The answer field's keys: Enter checks as the check button does; Esc ends
// a test, which is why the handler lives with the test's.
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

void TForm1::Edit_CheckKeyPress(TObject *, char16_t &Key)
{
    if (Key == 13)
        bb_start.Click();
}

void TForm1::Timer1Timer(TObject *)
{
    if (!CheckBox1.Checked())
        return;
    if (!timeIsUp(Tick)) {
        ProgressBar1.SetPosition(Tick);
        Tick = Tick + 1;
        return;
    }
    const int32_t correct = StrToInt(LB_Yes_Sum.Caption());
    if (limitReached(correct, Limit)) {
        Stop_Test();
        say(testEndedSentence(correct, StrToInt(LB_No_Sum.Caption())));
        return;
    }
    // Through 0, so that the next question's period starts now even at an
    // unchanged interval, and a level chosen meanwhile takes effect here.
    Timer1.SetInterval(0);
    Timer1.SetInterval(Tick_Interval);
    Tick = 1;
    Speech.say(timeUpSentence());
    try {
        Check_Rez();
    } catch (...) {
        // A check refused now is refused again at every time-out while its
        // cause stays, faster than the learner can mend a range; the test
        // ends here, so closing the box leaves time to mend it and start again.
        Stop_Test();
        throw;
    }
}
