// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcement.h"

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
