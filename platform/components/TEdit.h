// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

// A one-line edit. OnKeyPress sees every typed character, Enter (13) and
// Esc (27) included, before the edit does; setting Key to 0 swallows it.
// Text set from code fires nothing.
class TEdit : public TControl
{
public:
    TEdit(TForm *owner, const char *name);

    QString Text() const;
    void SetText(const QString &value);

    // Focuses the edit and selects its whole text. Throws
    // EInvalidOperation when the edit is disabled or hidden.
    void SetFocus();
    // What a screen reader says of the edit after its name, when the edit
    // takes the focus and when the learner asks where she is.
    void SetDescription(const QString &value);

    TKeyPressEvent OnKeyPress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_resending = false;
};
