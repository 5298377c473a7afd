// SPDX-License-Identifier: GPL-3.0-or-later
#include "TComboBox.h"

#include "QuietCursor.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <limits>
#include <utility>

namespace {

// Sets a flag for the length of a change made from code.
class FromCode
{
public:
    // Keeps the earlier value, so a nested guard leaves the flag set until the outermost one ends.
    explicit FromCode(bool &flag) : m_flag(flag), m_old(std::exchange(flag, true)) {}
    ~FromCode() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

// List rows of the height the form asks for.
class RowHeight : public QStyledItemDelegate
{
public:
    RowHeight(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

TComboBox::TComboBox(TForm *owner, const char *name)
    : TControl(owner, name)
{
    auto *box = widget<QComboBox>();
    // Must come first: a box that is not editable has no line edit and no completer, and both are
    // used below.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // Enter must not grow the list
    box->setMaxVisibleItems(8);
    // A QLineEdit otherwise stops at 32767 characters.
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    quietCursorOnLongText(box->lineEdit());
    // A missing property reads as 0, which leaves Qt's own delegate and row height in place.
    if (const int height = box->property("ItemHeight").toInt(); height > 0)
        box->setItemDelegate(new RowHeight(height, box));
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Qt emits this inside the call that changes the text, so the flag is still set when SetText,
    // ClearItems or AddItem is the cause.
    connect(box, &QComboBox::editTextChanged, this, [this] {
        if (!m_fromCode && OnChange)
            dispatchEvent([this] { OnChange(this); });
    });
}

QString TComboBox::Text() const
{
    return widget<QComboBox>()->currentText();
}

void TComboBox::SetText(const QString &value)
{
    FromCode guard(m_fromCode);
    widget<QComboBox>()->setEditText(value);
}

void TComboBox::ClearItems()
{
    FromCode guard(m_fromCode);
    auto *box = widget<QComboBox>();
    box->clear();
    box->clearEditText();
}

void TComboBox::AddItem(const QString &item)
{
    FromCode guard(m_fromCode);
    // Adding to an empty list would otherwise select the item and show it.
    auto *box = widget<QComboBox>();
    // Taken before the item goes in: with an empty list and no text, adding "7" would show "7",
    // and the comparison below then empties the text again.
    const QString text = box->currentText();
    box->addItem(item);
    // Rewriting unchanged text would move the cursor to the end and drop the selection.
    if (box->currentText() != text)
        box->setEditText(text);
}

QStringList TComboBox::Items() const
{
    auto *box = widget<QComboBox>();
    // A copy in list order, so changing it does not touch the box.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
