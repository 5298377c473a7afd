// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

// Asks UI Automation to have the screen reader (Narrator, NVDA) speak a
// sentence on behalf of the window, without moving the focus. Windows 10
// 1709 and later; returns false where the system cannot.
bool RaiseUiaNotification(QWidget *window, const QString &text);
