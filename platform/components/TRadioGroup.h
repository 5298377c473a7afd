// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned box of radio items in columns. The form gives the items,
// columns and selected index as the properties "Items", "Columns" and
// "ItemIndex". OnClick runs when another item is selected by the user, with
// ItemIndex already updated; a click on the selected item fires nothing.
class TRadioGroup : public TControl
{
public:
    TRadioGroup(TForm *owner, const char *name);

    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value);
    QStringList Items() const { return m_items; }
    QRadioButton *Button(int index) const;

    TNotifyEvent OnClick;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeButtons(int columns);
    void updateTabStop();

    QStringList m_items;
    int m_itemIndex = -1;
    QButtonGroup *m_group;
    bool m_fromCode = false;
    // An arrow key is moving the selection: OnClick waits until Qt has
    // moved the focus too, so that a handler can move it elsewhere.
    bool m_arrowKey = false;
    bool m_clickAfterKey = false;
};
