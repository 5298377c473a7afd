// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object's part of start-up, as the program runs it: the
// run's state as a run starts, the title its error box shows, then the
// main window, made as Form1. The tests run it too, so the title they see
// is the program's own.
void startApplication();
