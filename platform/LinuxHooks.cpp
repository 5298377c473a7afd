// SPDX-License-Identifier: GPL-3.0-or-later
// Linux: Qt as it comes, and a box to speak through to Orca.
#include "Hooks.h"

#include "Announcement.h"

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

// The box Orca hears, made before the window is first shown so that it is
// in the tree Orca reads from the start.
void exposeToScreenReaders(QWidget *window)
{
    new AnnouncementBox(window);
}

void speak(QWidget *window, const QString &sentence)
{
    if (auto *box = window->findChild<AnnouncementBox *>(QString(), Qt::FindDirectChildrenOnly))
        box->announce(sentence);
}
