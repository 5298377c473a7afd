// SPDX-License-Identifier: GPL-3.0-or-later
// Windows, and Windows programs under Wine.
#include "Hooks.h"

#include "UiaNotification.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <windows.h>

// Under Wine, Qt's GDI font engine gets glyph boxes that do not match what
// Wine draws for bold Tahoma, and the score board loses the left strokes of
// its glyphs ("0" reads as a reversed "C"). Qt's FreeType engine draws them
// whole, as on Linux. Windows itself keeps its own engine, and a platform
// chosen by the user wins.
void prepareSystem()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

// Honours how the shortcut asked the program to open.
Qt::WindowState prepareMainWindow()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (info.dwFlags & STARTF_USESHOWWINDOW) {
        if (info.wShowWindow == SW_SHOWMAXIMIZED)
            return Qt::WindowMaximized;
        if (info.wShowWindow == SW_SHOWMINNOACTIVE)
            return Qt::WindowMinimized;
    }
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

// Qt's UI Automation bridge serves everything but announcements, and one
// thing it leaves out: Tab puts the focus of an editable combo box on its
// edit, which Qt leaves unnamed, so a screen reader said "edit, 2" for
// «от». The edit takes the box's name and description; the box keeps them.
void exposeToScreenReaders(QWidget *window)
{
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        QLineEdit *edit = box->lineEdit();
        QAccessibleInterface *named = QAccessible::queryAccessibleInterface(box);
        if (!edit || !named)
            continue;
        edit->setAccessibleName(named->text(QAccessible::Name));
        edit->setAccessibleDescription(named->text(QAccessible::Description));
    }
}

void speak(QWidget *window, const QString &sentence)
{
    raiseUiaNotification(window->window()->winId(), sentence);
}
