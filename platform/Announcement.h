// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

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

// Tells the screen reader a sentence, leaving the focus where it is. What is
// said while one event is handled is spoken as one, once it has been
// handled, so a time-out and the check it runs are heard together.
class Announcer : public TComponent
{
public:
    explicit Announcer(TForm *owner);

    void say(const QString &sentence);
    // Everything said and not yet spoken; speaks it now.
    void flush();

    // Sees each utterance as it goes to the screen reader (tests listen here).
    std::function<void(const QString &)> onSpoken;

private:
    TForm *m_owner;
    QString m_pending;
};
