// SPDX-License-Identifier: GPL-3.0-or-later
#include "TCheckBox.h"

#include <QCheckBox>

// Passes clicks on the form's QCheckBox to OnClick and reads the state straight from the widget.
TCheckBox::TCheckBox(TForm *owner, const char *name)
    : TControl(owner, name)
{
    // Unlike toggled, clicked is not emitted when code calls setChecked().
    connect(widget<QCheckBox>(), &QCheckBox::clicked, this, [this] {
        if (OnClick)
            dispatchEvent([this] { OnClick(this); });
    });
}

bool TCheckBox::Checked() const
{
    return widget<QCheckBox>()->isChecked();
}
