// SPDX-License-Identifier: GPL-3.0-or-later
#include "TBitBtn.h"

#include <QPushButton>

TBitBtn::TBitBtn(TForm *owner, const char *name)
    : TControl(owner, name)
{
    auto *button = widget<QPushButton>();
    // Enter on the focused button presses it; no button is the window's default.
    button->setAutoDefault(true);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { Click(); });
}

void TBitBtn::Click()
{
    if (OnClick)
        dispatchEvent([this] { OnClick(this); });
}
