// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, with a probe on its window.
#include "U_main.h"
#include "WindowProbe.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Zarvendi"));
    Application.CreateForm(Form1);
    const int code = RunProbe(Form1->Handle(), [] { Form1->Show(); }, argc, argv);
    Application.Terminate();
    return code;
}
