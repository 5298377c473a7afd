// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGui/qwindowdefs.h>

class QString;

// Asks UI Automation to have the screen reader (Narrator, NVDA) speak a
// sentence on behalf of the window, without moving the focus. Windows 10
// 1709 and later have the event; older systems (and Wine 8) do not.
enum class UiaNotification { Raised, NotOnThisSystem, Failed };
UiaNotification raiseUiaNotification(WId window, const QString &text);
