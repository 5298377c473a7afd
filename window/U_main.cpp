// SPDX-License-Identifier: GPL-3.0-or-later
#include "U_main.h"

#include "Accessibility.h"
#include "DrillState.h"
#include "ScreenReaderNames.h"
#include "Sentences.h"
#include "SysUtils.h"
// The generated code names its parameter after the form, as our global is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_U_main.h"
#pragma GCC diagnostic pop

#include <array>

TForm1 *Form1 = nullptr;

namespace {

void design(QWidget *form)
{
    Ui::TForm1().setupUi(form);
    nameForScreenReaders(form);
}

struct ScoreLabels
{
    TLabel TForm1::*yes;
    TLabel TForm1::*no;
};

// Score columns 2..19 in order.
constexpr std::array<ScoreLabels, columnCount> scoreLabels{{
    {&TForm1::Lb_Yes2, &TForm1::Lb_no2},
    {&TForm1::Lb_Yes3, &TForm1::Lb_no3},
    {&TForm1::Lb_Yes4, &TForm1::Lb_no4},
    {&TForm1::Lb_Yes5, &TForm1::Lb_no5},
    {&TForm1::Lb_Yes6, &TForm1::Lb_no6},
    {&TForm1::Lb_Yes7, &TForm1::Lb_no7},
    {&TForm1::Lb_Yes8, &TForm1::Lb_no8},
    {&TForm1::Lb_Yes9, &TForm1::Lb_no9},
    {&TForm1::Lb_Yes10, &TForm1::Lb_no10},
    {&TForm1::Lb_Yes11, &TForm1::Lb_no11},
    {&TForm1::Lb_Yes12, &TForm1::Lb_no12},
    {&TForm1::Lb_Yes13, &TForm1::Lb_no13},
    {&TForm1::Lb_Yes14, &TForm1::Lb_no14},
    {&TForm1::Lb_Yes15, &TForm1::Lb_no15},
    {&TForm1::Lb_Yes16, &TForm1::Lb_no16},
    {&TForm1::Lb_Yes17, &TForm1::Lb_no17},
    {&TForm1::Lb_Yes18, &TForm1::Lb_no18},
    {&TForm1::Lb_Yes19, &TForm1::Lb_no19},
}};

// The score board's column headers, columns 2..19 in order.
constexpr std::array<TLabel TForm1::*, columnCount> columnHeaders{
    &TForm1::Label5, &TForm1::Label6, &TForm1::Label7, &TForm1::Label8, &TForm1::Label9, &TForm1::Label10,
    &TForm1::Label11, &TForm1::Label12, &TForm1::Label18, &TForm1::Label19, &TForm1::Label20, &TForm1::Label21,
    &TForm1::Label22, &TForm1::Label23, &TForm1::Label24, &TForm1::Label25, &TForm1::Label26, &TForm1::Label27,
};

// Binds a handler of the form to an event.
template<class... Args>
auto handler(TForm1 *form, void (TForm1::*method)(TObject *, Args...))
{
    return [form, method](TObject *Sender, Args... args) { (form->*method)(Sender, args...); };
}

} // namespace

TForm1::TForm1()
    : TForm(design)
{
    AlignBottom(&Label28);
    describeScoreBoard();

    OnCreate = handler(this, &TForm1::FormCreate);
    BitBtn2.OnClick = handler(this, &TForm1::BitBtn2Click);
    BitBtn1.OnClick = handler(this, &TForm1::BitBtn1Click);
    ED_Rez.OnKeyPress = handler(this, &TForm1::ED_RezKeyPress);
    RG2.OnClick = handler(this, &TForm1::RG2Click);
    ComboBox1.OnChange = handler(this, &TForm1::ComboBox1Change);
    CheckBox1.OnClick = handler(this, &TForm1::CheckBox1Click);
    RadioGroup1.OnClick = handler(this, &TForm1::RadioGroup1Click);
    bb_start.OnClick = handler(this, &TForm1::bb_startClick);
    bb_Stop.OnClick = handler(this, &TForm1::bb_StopClick);
    Edit_Check.OnKeyPress = handler(this, &TForm1::Edit_CheckKeyPress);
    Timer1.OnTimer = handler(this, &TForm1::Timer1Timer);
}

// A screen reader that reads tables tells each count with its row and
// column.
void TForm1::describeScoreBoard()
{
    std::vector<QWidget *> headers{nullptr}, yes{Label1.Handle()}, no{Label3.Handle()};
    for (int32_t column = firstColumn; column < firstColumn + columnCount; ++column) {
        headers.push_back((this->*columnHeaders.at(size_t(column - firstColumn))).Handle());
        yes.push_back(yesLabel(column).Handle());
        no.push_back(noLabel(column).Handle());
    }
    headers.push_back(Label16.Handle());
    yes.push_back(LB_Yes_Sum.Handle());
    no.push_back(LB_No_Sum.Handle());
    describeTable({headers, yes, no});
}

TLabel &TForm1::yesLabel(int32_t column)
{
    return this->*scoreLabels.at(size_t(column - firstColumn)).yes;
}

TLabel &TForm1::noLabel(int32_t column)
{
    return this->*scoreLabels.at(size_t(column - firstColumn)).no;
}

QString TForm1::spokenQuestion() const
{
    return questionInWords(StrToInt(Lb1.Caption()), StrToInt(Lb2.Caption()), RG2.ItemIndex() != 0);
}

void TForm1::describeAnswerField()
{
    ED_Rez.SetDescription(
        answerDescription(spokenQuestion(), StrToInt(LB_Yes_Sum.Caption()), StrToInt(LB_No_Sum.Caption())));
}

void TForm1::say(const QString &news)
{
    describeAnswerField();
    Speech.say(news);
}

void TForm1::sayNow(const QString &news)
{
    say(news);
    Speech.flush();
    // Then the screen reader reads the answer field the focus returns to.
    Speech.willRead(screenReaderName(ED_Rez.Handle()) + u' ' + screenReaderDescription(ED_Rez.Handle()) + u' '
                    + ED_Rez.Text());
}

bool TForm1::testRuns() const
{
    return CheckBox1.Checked() && Timer1.Interval() != 0;
}
