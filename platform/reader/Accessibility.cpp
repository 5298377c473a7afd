// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include "Announcement.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProgressBar>
#include <QVariant>

namespace {
// Where the page's bridge finds what Qt does not keep without accessibility.
constexpr char nameProperty[] = "zarvendiName";
constexpr char descriptionProperty[] = "zarvendiDescription";
constexpr char cellProperty[] = "zarvendiCell";
} // namespace

QString screenReaderName(const QWidget *widget)
{
#if QT_CONFIG(accessibility)
    return widget->accessibleName();
#else
    return widget->property(nameProperty).toString();
#endif
}

void setScreenReaderName(QWidget *widget, const QString &name)
{
#if QT_CONFIG(accessibility)
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
#else
    // A dynamic property's change is an event the page's bridge sees.
    if (screenReaderName(widget) != name)
        widget->setProperty(nameProperty, name);
#endif
}

QString screenReaderDescription(const QWidget *widget)
{
#if QT_CONFIG(accessibility)
    return widget->accessibleDescription();
#else
    return widget->property(descriptionProperty).toString();
#endif
}

void setScreenReaderDescription(QWidget *widget, const QString &description)
{
#if QT_CONFIG(accessibility)
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
#else
    if (screenReaderDescription(widget) != description)
        widget->setProperty(descriptionProperty, description);
#endif
}

void describeTable(const std::vector<std::vector<QWidget *>> &rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c])
                rows[r][c]->setProperty(cellProperty, QPoint(int(c), int(r)));
        }
    }
}

QPoint tableCell(const QWidget *widget)
{
    const QVariant cell = widget->property(cellProperty);
    return cell.isValid() ? cell.toPoint() : QPoint(-1, -1);
}

#if QT_CONFIG(accessibility)

namespace {

// Qt names an editable combo box after its text on Linux ("2", "9"); screen
// readers there take the name as the box's caption. This one is named as
// every other control, by its accessible name or else its label's caption,
// and is otherwise what Qt makes: the list and the edit as children, the
// text as the value.
class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

// Qt 6.4 gives a line edit's text no attribute run, an empty one at every
// offset, and Orca 43 reads a text by its runs: a field holding «4» was read
// as "selected" alone. This is the line edit Qt makes, with one run over the
// whole text. (The program has no password field: every text is shown.)
class LineEditText : public QAccessibleWidget,
                     public QAccessibleTextInterface,
                     public QAccessibleEditableTextInterface
{
public:
    explicit LineEditText(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        QString str = t == QAccessible::Value ? edit()->text() : QString();
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = edit()->placeholderText();
        return str;
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
    QString text(int startOffset, int endOffset) const override
    {
        return startOffset > endOffset ? QString() : edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    // The character's box, on the screen: counted from where the cursor is
    // drawn, which already has the scroll and the alignment in it.
    QRect characterRect(int offset) const override
    {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return QRect();
        const QFontMetrics fm(edit()->font());
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int at = edit()->cursorPosition();
        const QString between = edit()->text().mid(std::min(at, offset), std::abs(offset - at));
        const int x = cursor.left() + (offset >= at ? 1 : -1) * fm.horizontalAdvance(between);
        return QRect(edit()->mapToGlobal(QPoint(x, cursor.top())), QSize(fm.horizontalAdvance(ch), fm.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }
    // -2 stands for the cursor, as in Qt's own.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(at(offset), type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(at(offset), type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(at(offset), type, startOffset, endOffset);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// The announcement box: a notification, named by the sentence it holds.
class AnnouncementInterface : public QAccessibleWidget
{
public:
    explicit AnnouncementInterface(AnnouncementBox *box) : QAccessibleWidget(box, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<AnnouncementBox *>(widget())->text() : QString();
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView("AnnouncementBox"))
        return new AnnouncementInterface(static_cast<AnnouncementBox *>(object));
#if defined(Q_OS_UNIX)
    // Qt on Windows already names the box so.
    if (className == QLatin1StringView("QComboBox"))
        return new NamedComboBox(static_cast<QComboBox *>(object));
    if (className == QLatin1StringView("QLineEdit"))
        return new LineEditText(static_cast<QLineEdit *>(object));
#endif
    return nullptr;
}

// A progress bar that moves forty steps a question would be read out as
// often; what it stands for is announced when it matters (the time-out),
// and its value stays there to be read.
void forwardUnlessProgressStep(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::ValueChanged && qobject_cast<QProgressBar *>(event->object()))
        return;
#if defined(Q_OS_UNIX)
    // Qt 6.4's bridge on Linux sends a description's change with the object
    // where the new text belongs. Orca 43 takes that object for the text,
    // refuses to speak it, and shows it on braille by reading the object's
    // children back from us while it handles the event; one such event, of a
    // panel, was the last Orca handled before it fell silent. Orca reads a
    // description afresh whenever it presents it, and the sentences that
    // must be heard go as events of our own (speak(), LinuxHooks.cpp).
    if (event->type() == QAccessible::DescriptionChanged)
        return;
#endif
    // Qt hands an update to the screen-reader bridge only while no handler
    // is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(forwardUnlessProgressStep);
}

} // namespace

void prepareAccessibility()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    QAccessible::installFactory(factory);
    QAccessible::installUpdateHandler(forwardUnlessProgressStep);
}

#else

void prepareAccessibility() {}

#endif
