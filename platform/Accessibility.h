// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What screen readers get beyond Qt's own accessibility: range boxes named
// by their captions, announcements that leave the focus where it is, and
// progress bars that do not speak at every step. Called once, after the
// application exists; does nothing where Qt is built without accessibility.
void prepareAccessibility();
