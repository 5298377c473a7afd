// SPDX-License-Identifier: GPL-3.0-or-later
#include "Graphics.h"

#include <QApplication>
#include <QPalette>

// Resolves a colour for Qt, reading the two system colours from the application's palette at each
// call.
QColor toQColor(TColor color)
{
    switch (color) {
    case clBtnFace:
        return QApplication::palette().color(QPalette::Button);
    case clWindowText:
        return QApplication::palette().color(QPalette::WindowText);
    default:
        // Red is the low byte: 0x008000 gives (0, 128, 0).
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    }
}
