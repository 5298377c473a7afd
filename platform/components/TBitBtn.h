// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

// A push button. Click() from code runs OnClick whether or not the button
// is enabled or shown; a click by mouse or keyboard runs it too.
class TBitBtn : public TControl
{
public:
    TBitBtn(TForm *owner, const char *name);

    void Click();

    TNotifyEvent OnClick;
};
