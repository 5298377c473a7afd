// SPDX-License-Identifier: GPL-3.0-or-later
// Tens of thousands of random learner actions on the real window, timed test
// and countdown included, with the drill's invariants checked after each one.
#include "FormFixture.h"
#include "ModeAndRange.h"
#include "Picker.h"

#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QTest>

#include <cstdio>

namespace {

constexpr quint32 seed = 20261215;

// 30,000 in the suite; more on request (ZARVENDI_ROBUSTNESS_ACTIONS), for the
// long run under the sanitizers.
int actionCount()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("ZARVENDI_ROBUSTNESS_ACTIONS", &ok);
    return ok && asked > 0 ? asked : 30000;
}

} // namespace

class TestRobustness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomActionsKeepInvariants();

private:
    QString randomText();
    QString randomBound();
    void act(int kind);
    void checkInvariants(int step, const TMassiv &before, const QString &questionBefore, int32_t lower, int32_t upper,
                         bool boundsOk);

    QRandomGenerator m_random{seed};
    int m_boxDepth = 0;
    int m_deepestBox = 0;
    std::unique_ptr<FormFixture> f;
};

QString TestRobustness::randomText()
{
    static const QString junk = QStringLiteral("0123456789 -+$xX\t.,яЖ€😀\u0000\u0007\u200B");
    const int length = m_random.bounded(100) < 3 ? m_random.bounded(100, 400) : m_random.bounded(0, 12);
    QString text;
    for (int i = 0; i < length; ++i)
        text += junk[m_random.bounded(int(junk.size()))];
    return text;
}

QString TestRobustness::randomBound()
{
    static const QStringList bounds{"2", "3", "5", "9", "10", "15", "20", "50", "99", "100", "07", "1", "0", "-3",
                                    "101", "1000", "abc", "", "-", "$10", " 4", "4 "};
    return bounds[m_random.bounded(int(bounds.size()))];
}

void TestRobustness::act(int kind)
{
    TForm1 &form = *f->form;
    switch (kind) {
    case 0: // junk typed, then Enter
        f->answer(randomText());
        break;
    case 1: // a very long paste
        form.ED_Rez.SetText(QString(m_random.bounded(1000, 60000), QChar(u'7')));
        QTest::keyClick(form.ED_Rez.Handle(), Qt::Key_Return);
        break;
    case 2:
    case 3:
    case 4: // right answers keep the drill moving
        f->answer(f->rightAnswer());
        break;
    case 5:
        QTest::mouseClick(form.BitBtn1.Handle(), Qt::LeftButton);
        break;
    case 6:
        QTest::mouseClick(form.BitBtn2.Handle(), Qt::LeftButton);
        break;
    case 7:
        f->pickMode(int(m_random.bounded(2)));
        break;
    case 8:
        f->typeInto(form.ComboBox1, randomBound());
        break;
    case 9:
        f->typeInto(form.ComboBox2, randomBound());
        break;
    case 10:
        QTest::keyClick(form.ED_Rez.Handle(), Qt::Key_Escape);
        break;
    case 11:
        f->click(form.CheckBox1);
        break;
    case 12:
        QTest::mouseClick(form.RadioGroup1.Button(int(m_random.bounded(4))), Qt::LeftButton, {}, QPoint(6, 8));
        break;
    case 13: // a limit typed, Enter; a disabled field takes no keys
        if (!form.Edit_Check.Enabled())
            break;
        static_cast<QLineEdit *>(form.Edit_Check.Handle())->setText(randomBound());
        QTest::keyClick(form.Edit_Check.Handle(), Qt::Key_Return);
        break;
    case 14:
        f->click(form.bb_Stop);
        break;
    default: // a question's worth of ticks, up to its time-out
        f->tick(int(m_random.bounded(1, 42)));
        // A refused check at a time-out ends the test, or it is refused
        // again at every time-out after.
        if (!f->errors.isEmpty() && form.CheckBox1.Checked())
            QVERIFY2(form.Timer1.Interval() == 0 && form.bb_start.Visible(), "a refused time-out left the test running");
        break;
    }
}

void TestRobustness::checkInvariants(int step, const TMassiv &before, const QString &questionBefore, int32_t lower,
                                     int32_t upper, bool boundsOk)
{
    TForm1 &form = *f->form;
    const QByteArray where = "step " + QByteArray::number(step);
    for (int column = 2; column <= 19; ++column) {
        QVERIFY2(form.yesLabel(column).Caption() == IntToStr(Count_Yes[size_t(column - 2)]), where);
        QVERIFY2(form.noLabel(column).Caption() == IntToStr(Count_No[size_t(column - 2)]), where);
    }
    QVERIFY2(form.LB_Yes_Sum.Caption() == IntToStr(SumInt(Count_Yes)), where);
    QVERIFY2(form.LB_No_Sum.Caption() == IntToStr(SumInt(Count_No)), where);

    for (const QString &error : std::as_const(f->errors)) {
        QVERIFY2(error.endsWith(QLatin1String("'' is not a valid integer value."))
                     || error == rangeError + QLatin1Char('.'),
                 qPrintable(where + ": " + error.left(80)));
    }
    f->errors.clear();

    const QString question = f->question();
    if (question == questionBefore || question == QLatin1String("2,2"))
        return;
    QVERIFY2(Tick >= 1 && Tick <= 41, where);

    // A new question: drawn from the range read by that check, fresh in its cycle.
    QVERIFY2(boundsOk && rangeIsSound(lower, upper), where);
    const bool division = form.RG2.ItemIndex() == 1;
    const int table = division ? form.Lb2.Caption().toInt() : form.Lb1.Caption().toInt();
    const int factor = division ? form.Lb1.Caption().toInt() / table : form.Lb2.Caption().toInt();
    QVERIFY2(table >= lower && table <= upper && factor >= 2 && factor <= 9, where);
    QVERIFY2(Massiv[size_t(table - 2)][size_t(factor - 2)] == 1, where);
    QVERIFY2(before[size_t(table - 2)][size_t(factor - 2)] == 0 || marks() == 1, where);
}

void TestRobustness::randomActionsKeepInvariants()
{
    const int actions = actionCount();
    std::printf("seed %u, %d actions\n", seed, actions);
    f = std::make_unique<FormFixture>();
    // Like the real box, this one runs a loop of its own in which the
    // countdown goes on ticking; the depth of boxes open inside each other
    // is what it watches.
    setErrorBox([this](const QString &caption, const QString &text) {
        f->captions << caption;
        f->errors << text;
        const QScopedValueRollback depth(m_boxDepth, m_boxDepth + 1);
        m_deepestBox = std::max(m_deepestBox, m_boxDepth);
        f->tick(int(m_random.bounded(0, 90)));
    });
    for (int step = 0; step < actions; ++step) {
        const TMassiv before = Massiv;
        const QString questionBefore = f->question();
        int32_t lower = 0;
        int32_t upper = 0;
        const bool boundsOk = TryStrToInt(f->form->ComboBox1.Text(), lower)
            && TryStrToInt(f->form->ComboBox2.Text(), upper);
        const int kind = int(m_random.bounded(16));
        m_deepestBox = 0;
        act(kind);
        checkInvariants(step, before, questionBefore, lower, upper, boundsOk);
        QVERIFY2(m_deepestBox <= 1, qPrintable(QStringLiteral("step %1: boxes %2 deep").arg(step).arg(m_deepestBox)));
        if (QTest::currentTestFailed())
            return;
    }
    f.reset();
}

QTEST_MAIN(TestRobustness)
#include "tst_robustness.moc"
