// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's screen-reader bridge. Qt for the web draws the window on one
// canvas and tells screen readers nothing of it. The page keeps a copy of
// the window in plain HTML over the canvas, unseen (web/mirror.js): each
// control as the element screen readers know, named, in tab order, where it
// is drawn. This side tells the page what the window holds whenever a
// widget changes, and does what a screen reader asks of a control. Keys
// reach Qt as before: the page hands them on to the canvas. The state's
// fields, the roles, the ids and the calls are the page's as much as ours:
// web/protocol.json declares them for both (PageProtocol.h).
#include "Accessibility.h"
#include "Hooks.h"
#include "PageProtocol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <map>

namespace {

emscripten::val pageMirror()
{
    const emscripten::val page = emscripten::val::global(PROTOCOL_PAGE_GLOBAL);
    if (page.isUndefined() || page.isNull())
        return emscripten::val::undefined();
    return page[PROTOCOL_PAGE_MIRROR];
}

// A button's or a field caption's text as read: a mnemonic's marker is
// drawn as an underline, not read, and "&&" shows one "&".
QString plainText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// Tells the page about the window after every change Qt draws or shows.
class Mirror : public QObject
{
public:
    explicit Mirror(QWidget *window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~Mirror() override { instance = nullptr; }

    static Mirror *instance;

    QWidget *find(const QString &id) const;
    void update();
    // Tells the page at once, changed or not: after what a screen reader
    // asked, the page's focus must follow the program's even where the
    // program refused the move.
    void resend()
    {
        m_sent.clear();
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QJsonObject describe(QWidget *w, const std::map<QWidget *, QLabel *> &buddies) const;
    QJsonArray rect(const QWidget *w) const;
    QJsonObject errorBox(QMessageBox *box) const;
    QString idOf(QWidget *w) const;

    QPointer<QWidget> m_window;
    bool m_scheduled = false;
    std::string m_sent;
};

Mirror *Mirror::instance = nullptr;

bool Mirror::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::DynamicPropertyChange:
    case QEvent::WindowTitleChange:
        if (!std::exchange(m_scheduled, true))
            QTimer::singleShot(0, this, &Mirror::update);
        break;
    default:
        break;
    }
    return false;
}

// The form's own widgets and a radio group's items have ids the page keeps
// across updates: their names, and the group's name with the item's index.
QString Mirror::idOf(QWidget *w) const
{
    if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        const QWidget *group = radio->parentWidget();
        const auto items = group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
        return group->objectName() + QLatin1Char(PROTOCOL_ID_ITEM_CHAR) + QString::number(items.indexOf(radio));
    }
    return w->objectName();
}

QWidget *Mirror::find(const QString &id) const
{
    if (!m_window)
        return nullptr;
    if (id.startsWith(QLatin1StringView(PROTOCOL_ID_BOX))) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                return box->button(QMessageBox::Ok);
        }
        return nullptr;
    }
    const qsizetype slash = id.indexOf(QLatin1Char(PROTOCOL_ID_ITEM_CHAR));
    if (slash < 0)
        return m_window->findChild<QWidget *>(id, Qt::FindDirectChildrenOnly);
    auto *group = m_window->findChild<QWidget *>(id.left(slash), Qt::FindDirectChildrenOnly);
    if (!group)
        return nullptr;
    const auto items = group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    const int index = id.mid(slash + 1).toInt();
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

// In the screen's pixels, which the page scales as it scales the canvas.
QJsonArray Mirror::rect(const QWidget *w) const
{
    const QPoint origin = w->mapToGlobal(QPoint(0, 0)) - w->screen()->geometry().topLeft();
    return {origin.x(), origin.y(), w->width(), w->height()};
}

QJsonObject Mirror::describe(QWidget *w, const std::map<QWidget *, QLabel *> &buddies) const
{
    QJsonObject node;
    node[PROTOCOL_FIELD_ID_U] = idOf(w);
    QString name = screenReaderName(w);
    if (name.isEmpty()) {
        if (auto it = buddies.find(w); it != buddies.end())
            name = plainText(it->second->text());
    }
    // A range box is read as the field it is typed into.
    auto *box = qobject_cast<QComboBox *>(w);
    if (auto *edit = box ? box->lineEdit() : qobject_cast<QLineEdit *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_EDIT);
        node[PROTOCOL_FIELD_VALUE_U] = edit->text();
        // The caret as a selection of none, so a screen reader follows it.
        const bool selected = edit->hasSelectedText();
        node[PROTOCOL_FIELD_SELECTION_U] = QJsonArray{selected ? edit->selectionStart() : edit->cursorPosition(),
                                                      selected ? edit->selectionEnd() : edit->cursorPosition()};
        // The drop-down's items, which the page offers a finger at its size.
        if (box) {
            QJsonArray list;
            for (int i = 0; i < box->count(); ++i)
                list.append(box->itemText(i));
            node[PROTOCOL_FIELD_LIST_U] = list;
        }
    } else if (box) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_EDIT);
        node[PROTOCOL_FIELD_VALUE_U] = box->currentText();
    } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_RADIO);
        node[PROTOCOL_FIELD_CHECKED_U] = radio->isChecked();
        if (name.isEmpty())
            name = plainText(radio->text());
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_CHECK);
        node[PROTOCOL_FIELD_CHECKED_U] = check->isChecked();
        if (name.isEmpty())
            name = plainText(check->text());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_BUTTON);
        if (name.isEmpty())
            name = plainText(button->text());
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_GROUP);
        if (name.isEmpty())
            name = group->title();
        QJsonArray items;
        for (QRadioButton *item : group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            items.append(describe(item, buddies));
        node[PROTOCOL_FIELD_ITEMS_U] = items;
    } else if (auto *bar = qobject_cast<QProgressBar *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_TIMER);
        node[PROTOCOL_FIELD_VALUE_U] = bar->value() - bar->minimum();
        node[PROTOCOL_FIELD_MAX_U] = bar->maximum() - bar->minimum();
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_TEXT);
        node[PROTOCOL_FIELD_VALUE_U] = label->text();
    } else {
        node[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_PANEL);
    }
    node[PROTOCOL_FIELD_NAME_U] = name;
    node[PROTOCOL_FIELD_DESCRIPTION_U] = screenReaderDescription(w);
    node[PROTOCOL_FIELD_DISABLED_U] = !w->isEnabled();
    node[PROTOCOL_FIELD_HIDDEN_U] = !w->isVisibleTo(m_window);
    node[PROTOCOL_FIELD_RECT_U] = rect(w);
    return node;
}

QJsonObject Mirror::errorBox(QMessageBox *box) const
{
    QJsonObject node;
    node[PROTOCOL_FIELD_TITLE_U] = box->windowTitle();
    node[PROTOCOL_FIELD_TEXT_U] = box->text();
    node[PROTOCOL_FIELD_RECT_U] = rect(box);
    if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
        node[PROTOCOL_FIELD_OK_U] = plainText(ok->text());
        node[PROTOCOL_FIELD_OK_RECT_U] = rect(ok);
    }
    return node;
}

// Widgets that are only what names another (a field's caption) go into
// the name; a table's cells into the table. The rest keep the tab order,
// each widget that takes no focus after the control it follows as read,
// top to bottom and left to right.
void Mirror::update()
{
    m_scheduled = false;
    const emscripten::val mirror = pageMirror();
    if (!m_window || mirror.isUndefined() || mirror.isNull())
        return;

    std::map<QWidget *, QLabel *> buddies;
    const auto children = m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            buddies.emplace(label->buddy(), label);
    }

    // Where a widget is read: top to bottom, then left to right.
    const auto readAt = [](const QWidget *w) { return std::pair(w->y(), w->x()); };
    std::vector<QWidget *> controls;
    for (QWidget *w = m_window->nextInFocusChain(); w && w != m_window; w = w->nextInFocusChain()) {
        QWidget *top = w;
        while (top->parentWidget() && top->parentWidget() != m_window)
            top = top->parentWidget();
        if (top->parentWidget() != m_window || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (std::find(controls.begin(), controls.end(), top) == controls.end())
            controls.push_back(top);
    }
    std::vector<QWidget *> others;
    QJsonArray rows;
    QWidget *firstCell = nullptr;
    for (QWidget *w : children) {
        if (w->objectName().isEmpty() || std::find(controls.begin(), controls.end(), w) != controls.end())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            continue;
        const QPoint cell = tableCell(w);
        if (cell.x() < 0) {
            others.push_back(w);
            continue;
        }
        while (rows.size() <= cell.y())
            rows.append(QJsonArray());
        QJsonArray row = rows.at(cell.y()).toArray();
        while (row.size() <= cell.x())
            row.append(QJsonValue());
        row[cell.x()] = describe(w, buddies);
        rows[cell.y()] = row;
        if (!firstCell || readAt(w) < readAt(firstCell))
            firstCell = w;
    }
    // The table stands where its first cell is read.
    if (firstCell)
        others.push_back(firstCell);
    std::stable_sort(others.begin(), others.end(), [&](QWidget *a, QWidget *b) { return readAt(a) < readAt(b); });

    // Each of the others follows the control read last before it.
    std::vector<QWidget *> leading;
    std::vector<std::vector<QWidget *>> following(controls.size());
    for (QWidget *w : others) {
        int anchor = -1;
        for (size_t c = 0; c < controls.size(); ++c) {
            if (readAt(controls[c]) < readAt(w)
                && (anchor < 0 || readAt(controls[size_t(anchor)]) < readAt(controls[c])))
                anchor = int(c);
        }
        (anchor < 0 ? leading : following[size_t(anchor)]).push_back(w);
    }
    QJsonArray nodes;
    const auto add = [&](QWidget *w) {
        if (w != firstCell) {
            nodes.append(describe(w, buddies));
            return;
        }
        QJsonObject table;
        table[PROTOCOL_FIELD_ID_U] = QStringLiteral(PROTOCOL_ID_TABLE);
        table[PROTOCOL_FIELD_ROLE_U] = QStringLiteral(PROTOCOL_ROLE_TABLE);
        table[PROTOCOL_FIELD_ROWS_U] = rows;
        nodes.append(table);
    };
    for (QWidget *w : leading)
        add(w);
    for (size_t c = 0; c < controls.size(); ++c) {
        add(controls[c]);
        for (QWidget *w : following[c])
            add(w);
    }

    QJsonObject state;
    state[PROTOCOL_FIELD_NODES_U] = nodes;
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
            state[PROTOCOL_FIELD_BOX_U] = errorBox(box);
            if (focus && focus->window() == box)
                state[PROTOCOL_FIELD_FOCUS_U] = QStringLiteral(PROTOCOL_ID_BOX_OK);
        }
    }
    if (!state.contains(PROTOCOL_FIELD_FOCUS_U) && focus && focus->window() == m_window) {
        QWidget *w = focus;
        // A range box's edit is the box.
        while (w->parentWidget() && w->parentWidget() != m_window && !qobject_cast<QRadioButton *>(w))
            w = w->parentWidget();
        state[PROTOCOL_FIELD_FOCUS_U] = idOf(w);
    }
    std::string json = QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
    if (json == m_sent)
        return;
    m_sent = std::move(json);
    mirror.call<void>(PROTOCOL_PAGE_UPDATE, m_sent);
}

// A screen reader moved to a control's element.
void focusWidget(const std::string &id)
{
    if (!Mirror::instance)
        return;
    QWidget *w = Mirror::instance->find(QString::fromStdString(id));
    // As the Tab key moves it: a field's text is selected whole. A level not
    // chosen, which Tab passes over, takes it too: a screen reader's browse
    // mode steps onto it, and a Space there then chooses it, as a click does.
    if (w && !w->hasFocus() && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
        w->setFocus(Qt::TabFocusReason);
    } else if (w && w->hasFocus()) {
        // Entered again from the page (a finger on its large button): the
        // text selected as on entering, so what the keypad types replaces it.
        auto *box = qobject_cast<QComboBox *>(w);
        if (auto *edit = box ? box->lineEdit() : qobject_cast<QLineEdit *>(w))
            edit->selectAll();
    }
    Mirror::instance->resend();
}

// A screen reader clicked a control's element: a button, the switch, an item
// of a group. It acts as a click with the mouse, once.
void clickWidget(const std::string &id)
{
    if (!Mirror::instance)
        return;
    auto *button = qobject_cast<QAbstractButton *>(Mirror::instance->find(QString::fromStdString(id)));
    if (!button || !button->isEnabled() || !button->isVisible())
        return;
    if (QApplication::activeModalWidget() && button->window() != QApplication::activeModalWidget())
        return;
    if (button->focusPolicy() & Qt::ClickFocus)
        button->setFocus(Qt::MouseFocusReason);
    button->click();
}

// An item of a range box's list picked on the page: what a pick from the
// box's own drop-down does, so the box tells its handler as it does then.
void chooseItem(const std::string &id, int index)
{
    if (!Mirror::instance)
        return;
    auto *box = qobject_cast<QComboBox *>(Mirror::instance->find(QString::fromStdString(id)));
    if (!box || !box->isEnabled() || !box->isVisible() || index < 0 || index >= box->count())
        return;
    if (QApplication::activeModalWidget() && box->window() != QApplication::activeModalWidget())
        return;
    if (index != box->currentIndex()) {
        box->setCurrentIndex(index);
    } else if (QLineEdit *edit = box->lineEdit()) {
        edit->selectAll();
        edit->setText(box->itemText(index));
    }
    Q_EMIT box->activated(index);
    Q_EMIT box->textActivated(box->itemText(index));
}

EMSCRIPTEN_BINDINGS(zarvendi_mirror)
{
    emscripten::function(PROTOCOL_CALL_FOCUS, &focusWidget);
    emscripten::function(PROTOCOL_CALL_CLICK, &clickWidget);
    emscripten::function(PROTOCOL_CALL_CHOOSE, &chooseItem);
}

} // namespace

void exposeToScreenReaders(QWidget *window)
{
    if (!Mirror::instance)
        Mirror::instance = new Mirror(window);
}

void speak(QWidget *, const QString &sentence)
{
    const emscripten::val mirror = pageMirror();
    if (!mirror.isUndefined() && !mirror.isNull())
        mirror.call<void>(PROTOCOL_PAGE_SAY, sentence.toStdString());
}
