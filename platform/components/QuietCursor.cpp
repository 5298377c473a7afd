// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuietCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyleHints>

namespace {

// The flash time is the application's, but only the focused field blinks,
// so it follows that field.
class CursorFlash : public QObject
{
public:
    CursorFlash()
    {
        connect(qApp, &QApplication::focusChanged, this, &CursorFlash::update);
    }

    void watch(QLineEdit *edit)
    {
        edit->setProperty(watchedKey, true);
        connect(edit, &QLineEdit::textChanged, this, &CursorFlash::update);
    }

private:
    static constexpr const char *watchedKey = "zarvendiQuietCursor";

    void update()
    {
        // An editable combo box keeps the focus itself, for its line edit.
        QWidget *focused = QApplication::focusWidget();
        const auto *box = qobject_cast<QComboBox *>(focused);
        const auto *edit = box ? box->lineEdit() : qobject_cast<QLineEdit *>(focused);
        const bool quiet = edit && edit->property(watchedKey).toBool() && edit->text().size() > longText;
        QStyleHints *hints = QGuiApplication::styleHints();
        if (quiet && !m_quiet) {
            m_normal = hints->cursorFlashTime();
            hints->setCursorFlashTime(0);
        } else if (!quiet && m_quiet) {
            hints->setCursorFlashTime(m_normal);
        }
        m_quiet = quiet;
    }

    bool m_quiet = false;
    int m_normal = 0;
};

} // namespace

void quietCursorOnLongText(QLineEdit *edit)
{
    // One per application, gone with it.
    static QPointer<CursorFlash> flash;
    if (!flash) {
        flash = new CursorFlash;
        flash->setParent(qApp);
    }
    flash->watch(edit);
}
