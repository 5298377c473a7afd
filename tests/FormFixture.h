// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DrillState.h"
#include "Random.h"
#include "SysUtils.h"
#include "U_main.h"

#include <QStringList>

#include <memory>

// A fresh window as the program makes it, with the error box and the beep
// recorded instead of shown and sounded. Random_State and Limit are reset
// too: a run starts with them so, and tests must not depend on each other.
class FormFixture
{
public:
    FormFixture()
    {
        Random_State = 0;
        Limit = -1;
        m_oldBox = SetErrorBox([this](const QString &caption, const QString &text) {
            captions << caption;
            errors << text;
        });
        m_oldBeep = SetBeep([this] { ++beeps; });
        Application.SetTitle(QStringLiteral("Zarvendi"));
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->DoCreate();
        form->Show();
        QApplication::setActiveWindow(form->Handle());
    }
    ~FormFixture()
    {
        form.reset();
        Form1 = nullptr;
        SetErrorBox(m_oldBox);
        SetBeep(m_oldBeep);
    }

    std::unique_ptr<TForm1> form;
    QStringList errors;
    QStringList captions;
    int beeps = 0;

private:
    TErrorBox m_oldBox;
    std::function<void()> m_oldBeep;
};
