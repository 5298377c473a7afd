// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/qnamespace.h>

class QString;
class QWidget;

// What differs between the systems we ship to, each system's in a folder of
// its own under systems/ that implements all of it: linux/, windows/, and
// browser/ (the page, its beep, its screen-reader bridge). Only the build
// chooses among them.

// Before the application object exists.
void prepareSystem();

// Before the main window is first shown; gives the state to show it in.
Qt::WindowState prepareMainWindow();

// The system's own short sound for a wrong answer.
void systemBeep();

// Whether the error box runs an event loop of its own until it is closed.
bool errorBoxRunsOwnLoop();

// Once the window is built: what screen readers need of it beyond Qt's own
// bridge (the browser's Qt has none).
void exposeToScreenReaders(QWidget *window);

// Says a sentence to the screen reader, leaving the focus where it is.
void speak(QWidget *window, const QString &sentence);
