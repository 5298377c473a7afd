// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

// A check box. OnClick runs after each toggle by the user, with the new
// state already in place.
class TCheckBox : public TControl
{
public:
    TCheckBox(TForm *owner, const char *name);

    bool Checked() const;

    TNotifyEvent OnClick;
};
