// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;

// Every paint of a line edit measures its whole text, so a blinking cursor
// in a field holding a pasted megabyte keeps a core busy. While the focused
// field of those registered here holds more than longText characters, the
// cursor stands still (and shown) instead of blinking.
constexpr int longText = 4096;
void quietCursorOnLongText(QLineEdit *edit);
