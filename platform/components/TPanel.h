// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"
#include "Graphics.h"

// A raised panel that paints its own colour whatever the widget style. Its
// design colour is the form's "Color" property. Screen readers hear whether
// it is lit (any colour but the window's own).
class TPanel : public TControl
{
public:
    TPanel(TForm *owner, const char *name);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);

private:
    TColor m_color;
};
