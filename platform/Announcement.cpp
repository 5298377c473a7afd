// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcement.h"

#include "Forms.h"
#include "Hooks.h"

AnnouncementBox::AnnouncementBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

// Hidden and shown again, so that a sentence said twice is heard twice.
void AnnouncementBox::announce(const QString &text)
{
    hide();
    m_text = text;
    show();
}

Announcer::Announcer(TForm *owner)
    : m_owner(owner)
{
    setObjectName(QStringLiteral("Announcer"));
}

void Announcer::say(const QString &sentence)
{
    if (sentence.isEmpty())
        return;
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &Announcer::flush, Qt::QueuedConnection);
    else
        m_pending += QLatin1Char(' ');
    m_pending += sentence;
}

void Announcer::flush()
{
    if (m_pending.isEmpty())
        return;
    const QString text = std::exchange(m_pending, QString());
    // Nothing to say it to while the window is not on screen.
    if (m_owner->Handle()->isVisible())
        speak(m_owner->Handle(), text);
    if (onSpoken)
        onSpoken(text);
}
