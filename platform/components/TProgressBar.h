// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

// A progress bar; positions outside its range are clamped into it.
class TProgressBar : public TControl
{
public:
    TProgressBar(TForm *owner, const char *name);

    int Position() const;
    void SetPosition(int value);
    int Max() const;
};
