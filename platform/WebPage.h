// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The browser's page owns the layout around the window: it sizes the
// window's container to the design size times a scale that fits the screen,
// and places its own keypad beside it on touch screens. These tie Qt to it.

// Before the application object exists: the page's keypad serves touch
// screens, so Qt's input context, which would focus a hidden input and call
// up the system keyboard over the window, is not made.
void prepareForWebPage();

// Before the main window is shown: draws the window at the page's scale,
// and in the page's one font.
void fitToWebPage();
