// SPDX-License-Identifier: GPL-3.0-or-later
#include "TRadioGroup.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

TRadioGroup::TRadioGroup(TForm *owner, const char *name)
    : TControl(owner, name)
    , m_group(new QButtonGroup(this))
{
    auto *box = widget<QGroupBox>();
    m_items = box->property("Items").toStringList();
    // The items take the group's place in the tab order. Qt puts a new
    // child last in the chain, so they are moved behind what precedes the box.
    QWidget *previous = box->previousInFocusChain();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], box);
        button->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        button->installEventFilter(this);
        m_group->addButton(button, int(i));
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    arrangeButtons(std::max(1, box->property("Columns").toInt()));
    SetItemIndex(box->property("ItemIndex").toInt());

    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || m_fromCode || id == m_itemIndex)
            return;
        m_itemIndex = id;
        updateTabStop();
        if (m_arrowKey)
            m_clickAfterKey = true;
        else if (OnClick)
            dispatchEvent([this] { OnClick(this); });
    });
}

// Qt selects the next item before it gives that item the focus; the key is
// handled whole, then OnClick runs.
bool TRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_arrowKey)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return false;
    }
    m_arrowKey = true;
    m_clickAfterKey = false;
    QCoreApplication::sendEvent(watched, event);
    m_arrowKey = false;
    if (std::exchange(m_clickAfterKey, false) && OnClick)
        dispatchEvent([this] { OnClick(this); });
    return true;
}

void TRadioGroup::SetItemIndex(int value)
{
    const bool old = std::exchange(m_fromCode, true);
    m_itemIndex = value >= 0 && value < m_items.size() ? value : -1;
    if (QAbstractButton *button = m_group->button(m_itemIndex))
        button->setChecked(true);
    m_fromCode = old;
    updateTabStop();
}

// Tab enters a group at its selected item only; arrows move within it.
void TRadioGroup::updateTabStop()
{
    for (QAbstractButton *button : m_group->buttons())
        button->setFocusPolicy(button->isChecked() || m_itemIndex < 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return static_cast<QRadioButton *>(m_group->button(index));
}

// Items run down each column, then on to the next, sharing the space under
// the caption evenly; each is at least as tall as its text needs.
void TRadioGroup::arrangeButtons(int columns)
{
    auto *box = widget<QGroupBox>();
    const int count = int(m_items.size());
    if (count == 0)
        return;
    const int perColumn = (count + columns - 1) / columns;
    const int textHeight = QFontMetrics(box->font()).height();
    const int buttonWidth = (box->width() - 10) / columns;
    const int space = box->height() - textHeight - 5;
    const int rowHeight = std::max(space / perColumn, 1);
    for (int i = 0; i < count; ++i) {
        QAbstractButton *button = m_group->button(i);
        const int height = std::max(rowHeight, button->sizeHint().height());
        int top = textHeight + 1 + (space % perColumn) / 2 + (i % perColumn) * rowHeight;
        top = std::max(0, std::min(top, box->height() - height - 1));
        button->setGeometry((i / perColumn) * buttonWidth + 8, top, buttonWidth, height);
    }
}
