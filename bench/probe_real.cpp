// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, with a probe on its window.
#include "Start.h"
#include "U_main.h"
#include "WindowProbe.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startApplication();
    const int code = RunProbe(Form1->Handle(), [] { Form1->Show(); }, argc, argv);
    Application.Terminate();
    return code;
}
