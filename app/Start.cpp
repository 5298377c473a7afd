// SPDX-License-Identifier: GPL-3.0-or-later
#include "Start.h"

#include "RunState.h"
#include "U_main.h"

void startApplication()
{
    resetRunState();
    Application.Initialize();
    // No taskbar setting: Qt gives every top-level window its own button.
    Application.SetTitle(QStringLiteral("Zarvendi"));
    Application.CreateForm(Form1);
}
