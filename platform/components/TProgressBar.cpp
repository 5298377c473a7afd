// SPDX-License-Identifier: GPL-3.0-or-later
#include "TProgressBar.h"

#include <QProgressBar>

#include <algorithm>

// Wraps the form's QProgressBar, which itself holds the position and range.
TProgressBar::TProgressBar(TForm *owner, const char *name)
    : TControl(owner, name)
{
    widget<QProgressBar>()->setTextVisible(false);
}

int TProgressBar::Position() const
{
    return widget<QProgressBar>()->value();
}

void TProgressBar::SetPosition(int value)
{
    auto *bar = widget<QProgressBar>();
    // QProgressBar ignores a value outside its range, so without the clamp the bar would stay
    // where it was.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

int TProgressBar::Max() const
{
    return widget<QProgressBar>()->maximum();
}
