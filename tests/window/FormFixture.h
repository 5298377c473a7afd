// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Countdown.h"
#include "DrillState.h"
#include "Random.h"
#include "RunState.h"
#include "SysUtils.h"
#include "U_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

// How many questions are marked as asked.
inline int marks()
{
    int n = 0;
    for (const auto &row : Massiv)
        for (int32_t cell : row)
            n += cell;
    return n;
}

// A fresh window as the program makes it, with the error box and the beep
// recorded instead of shown and sounded. The run's state is reset first,
// as start-up does: tests must not depend on each other.
class FormFixture
{
public:
    FormFixture()
    {
        resetRunState();
        m_oldBox = setErrorBox([this](const QString &caption, const QString &text) {
            captions << caption;
            errors << text;
        });
        m_oldBeep = setBeep([this] { ++beeps; });
        Application.SetTitle(QStringLiteral("Zarvendi"));
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->Speech.onSpoken = [this](const QString &utterance) { spoken << utterance; };
        // Said in no time, unless a test gives speech its length: nothing is held.
        form->Speech.duration = [](const QString &) { return qint64(0); };
        // Ticks come from tick() alone: the real timer keeps its interval
        // and runs, but a test that turns the event loop gets no tick of it.
        QObject::disconnect(form->Timer1.Handle(), &QTimer::timeout, nullptr, nullptr);
        form->DoCreate();
        form->Show();
        QApplication::setActiveWindow(form->Handle());
    }
    ~FormFixture()
    {
        form.reset();
        Form1 = nullptr;
        setErrorBox(m_oldBox);
        setBeep(m_oldBeep);
    }

    // The learner's ways in: typing into the answer field, then Enter.
    void type(const QString &text);
    void answer(const QString &text)
    {
        type(text);
        QTest::keyClick(form->ED_Rez.Handle(), Qt::Key_Return);
    }
    QString rightAnswer() const
    {
        const int a = form->Lb1.Caption().toInt();
        const int b = form->Lb2.Caption().toInt();
        return QString::number(form->RG2.ItemIndex() == 0 ? a * b : a / b);
    }
    // Replaces the text of a range box the way a learner does: select all, type.
    void typeInto(TComboBox &box, const QString &text);
    // A click on a drill mode's item, on its round button.
    void pickMode(int item) { QTest::mouseClick(form->RG2.Button(item), Qt::LeftButton, {}, QPoint(6, 8)); }
    // One tick of the countdown timer, as the event loop would deliver it.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            dispatchEvent([this] { form->Timer1.OnTimer(&form->Timer1); });
    }
    void click(TControl &control) { QTest::mouseClick(control.Handle(), Qt::LeftButton); }
    QString question() const { return form->Lb1.Caption() + QLatin1Char(',') + form->Lb2.Caption(); }
    // What the screen reader has been told since the last look, once the
    // event loop has gone on.
    QStringList heard()
    {
        QCoreApplication::sendPostedEvents();
        return std::exchange(spoken, {});
    }

    std::unique_ptr<TForm1> form;
    QStringList errors;
    QStringList captions;
    QStringList spoken;
    int beeps = 0;

private:
    ErrorBox m_oldBox;
    std::function<void()> m_oldBeep;
};

// Each character as its own key event, so the edit's key handler sees it.
inline void FormFixture::type(const QString &text)
{
    QWidget *edit = form->ED_Rez.Handle();
    static_cast<QLineEdit *>(edit)->clear();
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void FormFixture::typeInto(TComboBox &box, const QString &text)
{
    QLineEdit *edit = static_cast<QComboBox *>(box.Handle())->lineEdit();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        return;
    }
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
