// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A widget of no size that screen readers on Linux hear as a notification
// each time it is shown: the way Qt's bridge there has to speak a sentence
// without taking the focus from where the learner types.
class AnnouncementBox : public QWidget
{
    Q_OBJECT

public:
    explicit AnnouncementBox(QWidget *parent);
    QString text() const { return m_text; }
    void announce(const QString &text);

private:
    QString m_text;
};
