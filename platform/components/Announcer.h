// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Tells the screen reader a sentence, leaving the focus where it is. What is
// said while one event is handled is spoken as one, once it has been
// handled, so a time-out and the check it runs are heard together.
//
// Orca queues what a program says behind what it is saying, and only a key
// cuts it short. So a sentence that comes while earlier speech is
// likely still playing is held until then, and a newer one replaces it: she
// hears the present, never a backlog. A held sentence that names numbers (a
// new question, a level) is kept beside a newer one that names none, so
// that a time-out's new question and the verdict of an Enter just after it
// are heard as one. A key she presses sends what is held at once. Windows'
// screen readers cut their speech for a new sentence themselves: there
// nothing is held.
class Announcer : public TComponent
{
public:
    explicit Announcer(TForm *owner);

    void say(const QString &sentence);
    // Everything said and not yet spoken; speaks it now, or holds it.
    void flush();
    // What the screen reader is about to read by itself (the control the
    // focus moves to): speech still to come.
    void willRead(const QString &text);
    // The held sentence, now: the end of the wait for earlier speech.
    void release();

    // Sees each utterance as it goes to the screen reader (tests listen here).
    std::function<void(const QString &)> onSpoken;
    // How long a text takes to say, in milliseconds, and the clock it is
    // counted on; tests set their own.
    std::function<qint64(const QString &)> duration;
    std::function<qint64()> clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void speakNow(const QString &text);

    TForm *m_owner;
    QString m_pending;
    QString m_heldNews;
    QString m_held;
    qint64 m_busyUntil = 0;
    QTimer m_wait;
    // The key last pressed, and the control it went to first.
    const QEvent *m_key = nullptr;
    QPointer<QWidget> m_keyReceiver;
};
