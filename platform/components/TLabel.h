// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

// Plain text that sizes itself to its caption and keeps its left edge.
class TLabel : public TControl
{
public:
    TLabel(TForm *owner, const char *name);

    QString Caption() const;
    void SetCaption(const QString &value);

    bool AutoSize = true;
};
