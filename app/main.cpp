// SPDX-License-Identifier: GPL-3.0-or-later
#include "U_main.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt aborts with a long plugin report; say it plainly.
bool haveDisplay()
{
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDisplay()) {
        std::fputs("zarvendi: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it from a desktop session, or without one as: xvfb-run -a zarvendi\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zarvendi.png")));
    QApplication::setDesktopFileName(QStringLiteral("org.example.zarvendi"));

    Application.Initialize();
    Application.MainFormOnTaskBar = true;
    Application.SetTitle(QStringLiteral("Zarvendi"));
    Application.CreateForm(Form1);
    return Application.Run();
}
