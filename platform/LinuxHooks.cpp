// SPDX-License-Identifier: GPL-3.0-or-later
// Linux: Qt as it comes.
#include "Hooks.h"

#include <QApplication>

void prepareSystem()
{
}

Qt::WindowState prepareMainWindow()
{
    return Qt::WindowNoState;
}

void systemBeep()
{
    QApplication::beep();
}

bool errorBoxRunsOwnLoop()
{
    return true;
}
