// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Gives the form's widgets the names and descriptions for screen readers
// that the stored form holds (made from it at build time).
void nameForScreenReaders(QWidget *form);
