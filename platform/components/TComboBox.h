// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

// An editable drop-down list: any text may be typed, completed to the first
// item that begins with it; the list shows 8 rows, as high as the form's
// "ItemHeight" property says. OnChange fires on every edit of the text by the
// user and on a pick from the list, never on changes made from code.
class TComboBox : public TControl
{
public:
    TComboBox(TForm *owner, const char *name);

    QString Text() const;
    void SetText(const QString &value);

    // The list. Clearing it also empties the text.
    void ClearItems();
    void AddItem(const QString &item);
    QStringList Items() const;

    TNotifyEvent OnChange;

private:
    bool m_fromCode = false;
};
