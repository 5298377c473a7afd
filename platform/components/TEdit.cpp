// SPDX-License-Identifier: GPL-3.0-or-later
#include "TEdit.h"

#include "Accessibility.h"
#include "Forms.h"
#include "QuietCursor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace {

// Enter, Esc and Backspace are characters by their key, whatever text the
// platform gives them (the browser's gives Enter and Esc none).
QString typedText(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        return key.text();
    }
}

} // namespace

TEdit::TEdit(TForm *owner, const char *name)
    : TControl(owner, name)
{
    auto *edit = widget<QLineEdit>();
    edit->setMaxLength(std::numeric_limits<int>::max()); // any length, as typed or pasted
    quietCursorOnLongText(edit);
    edit->installEventFilter(this);
}

QString TEdit::Text() const
{
    return widget<QLineEdit>()->text();
}

void TEdit::SetText(const QString &value)
{
    widget<QLineEdit>()->setText(value);
}

void TEdit::SetFocus()
{
    auto *edit = widget<QLineEdit>();
    if (!Enabled() || !Visible() || !edit->isEnabled() || !edit->isVisibleTo(Owner()->Handle()))
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void TEdit::SetDescription(const QString &value)
{
    setScreenReaderDescription(Handle(), value);
}

bool TEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Handle() || event->type() != QEvent::KeyPress || m_resending || !OnKeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = typedText(*key);
    if (typed.isEmpty())
        return false;

    // Runs before QLineEdit sees the key, once per character typed.
    QString passed;
    for (QChar c : typed) {
        char16_t k = c.unicode();
        if (!dispatchEvent([&] { OnKeyPress(this, k); }))
            return true; // an error stops the key, as it stops the handler
        if (k != 0)
            passed += QChar(k);
    }
    if (passed == typed)
        return false;
    if (!passed.isEmpty()) {
        QKeyEvent changed(QEvent::KeyPress, Qt::Key_unknown, key->modifiers(), passed);
        m_resending = true;
        QCoreApplication::sendEvent(Handle(), &changed);
        m_resending = false;
    }
    return true;
}
