// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "Forms.h"
#include "Hooks.h"

#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

#include <exception>

namespace {

// Laying out a message of a megabyte (a pasted text quoted back) freezes the
// box for seconds; beyond a screenful its middle is left out.
// A run with no break in it (a pasted number) would stretch the box past
// the screen's edge; a zero-width space every so often lets it wrap there.
QString shownText(const QString &text)
{
    constexpr qsizetype head = 600;
    constexpr qsizetype tail = 200;
    constexpr int longestRun = 40;
    const QString kept = text.size() <= head + tail + 1 ? text : text.left(head) + QChar(u'…') + text.right(tail);
    QString shown;
    shown.reserve(kept.size() + kept.size() / longestRun);
    int run = 0;
    for (QChar c : kept) {
        shown += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run == longestRun) {
            shown += QChar(u'\u200B');
            run = 0;
        }
    }
    return shown;
}

bool nestedBox = errorBoxRunsOwnLoop();

// The box runs a loop of its own, in which timer ticks go on; an error one
// of them raises would open a box inside the box, without end.
bool boxOpen = false;
// A box opened without a loop of its own is open until it is closed.
bool boxOpenWithoutLoop = false;

void showCriticalBox(const QString &caption, const QString &text)
{
    QWidget *parent = QApplication::activeWindow();
    if (nestedBox) {
        QMessageBox box(QMessageBox::Critical, caption, shownText(text), QMessageBox::Ok, parent);
        box.exec();
        return;
    }
    // Modal over the main window, as under exec(), but the caller goes on at
    // once; ticks go on as they do under the nested loop.
    if (!parent && Application.MainForm())
        parent = Application.MainForm()->Handle();
    auto *box = new QMessageBox(QMessageBox::Critical, caption, shownText(text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The browser's Qt makes no window active when the box goes, so keys
    // would reach nothing until a click: the window under it takes them back.
    QObject::connect(box, &QDialog::finished, box, [owner = QPointer<QWidget>(parent)] {
        boxOpenWithoutLoop = false;
        if (owner)
            owner->activateWindow();
    });
    boxOpenWithoutLoop = true;
    box->open();
}

ErrorBox &errorBox()
{
    static ErrorBox box = showCriticalBox;
    return box;
}

void showError(const QString &message)
{
    if (boxOpen || boxOpenWithoutLoop)
        return;
    // A copy: the box may be swapped while it is open.
    const ErrorBox box = errorBox();
    const QScopedValueRollback open(boxOpen, true);
    box(Application.Title(), errorBoxText(message));
}

} // namespace

ErrorBox setErrorBox(ErrorBox box)
{
    return std::exchange(errorBox(), box ? std::move(box) : ErrorBox(showCriticalBox));
}

bool setErrorBoxNested(bool nested)
{
    return std::exchange(nestedBox, nested);
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

bool dispatchEvent(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Exception &e) {
        showError(e.Message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

TControl::TControl(TForm *owner, const char *name)
    : m_owner(owner)
    , m_widget(owner->Handle()->findChild<QWidget *>(QLatin1StringView(name)))
{
    // A name missing from the form description is a build fault, not a user error.
    if (!m_widget)
        qFatal("The form has no widget named %s", name);
    setObjectName(QLatin1StringView(name));
}

bool TControl::Enabled() const { return !m_widget->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool value) { m_widget->setEnabled(value); }
bool TControl::Visible() const { return !m_widget->isHidden(); }
void TControl::SetVisible(bool value) { m_widget->setVisible(value); }
int TControl::Left() const { return m_widget->x(); }
int TControl::Top() const { return m_widget->y(); }
int TControl::Width() const { return m_widget->width(); }
int TControl::Height() const { return m_widget->height(); }
