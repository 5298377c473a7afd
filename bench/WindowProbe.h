// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

// Reports, on standard output, the moment a window first paints (CLOCK_MONOTONIC,
// nanoseconds) and the process's peak resident memory; then, for an idle run, the
// CPU time the process uses over the given seconds; then quits.
// show() shows the window as the program would. Arguments: [--idle SECONDS] [--focused]
int RunProbe(QWidget *window, const std::function<void()> &show, int argc, char *argv[]);
