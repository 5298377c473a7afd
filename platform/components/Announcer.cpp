// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcer.h"

#include "Forms.h"
#include "Hooks.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace {

// Orca's default rate, 175 words a minute, in espeak-ng's Russian voice:
// about 90 ms a letter, and a number said in words longer than its digits.
qint64 estimatedSpeech(const QString &text)
{
    qint64 ms = 90 * text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isDigit() && (i == 0 || !text[i - 1].isDigit()))
            ms += 250;
    return ms;
}

qint64 steadyMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

#if defined(Q_OS_WIN)
// Narrator and NVDA cut what they are saying for a notification raised as
// the most recent of its kind (UiaNotification.cpp), as a key cuts Orca:
// the screen reader itself drops the past, so nothing waits here.
constexpr bool holdWhileSpeaking = false;
#else
// Orca only queues what it is told.
constexpr bool holdWhileSpeaking = true;
#endif

bool namesNumbers(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

Announcer::Announcer(TForm *owner)
    : duration(estimatedSpeech)
    , clock(steadyMs)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("Announcer"));
    m_wait.setSingleShot(true);
    QObject::connect(&m_wait, &QTimer::timeout, this, &Announcer::release);
    qApp->installEventFilter(this);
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
    const qint64 now = clock();
    if (!holdWhileSpeaking || now >= m_busyUntil) {
        speakNow(text);
        return;
    }
    if (namesNumbers(text))
        m_heldNews = text;
    m_held = text;
    m_wait.start(int(m_busyUntil - now));
}

void Announcer::release()
{
    m_wait.stop();
    if (m_held.isEmpty())
        return;
    QString text = std::exchange(m_held, QString());
    const QString news = std::exchange(m_heldNews, QString());
    if (!news.isEmpty() && news != text)
        text = news + QLatin1Char(' ') + text;
    speakNow(text);
}

void Announcer::willRead(const QString &text)
{
    m_busyUntil = std::max(m_busyUntil, clock()) + duration(text);
}

void Announcer::speakNow(const QString &text)
{
    // Nothing to say it to while the window is not on screen.
    if (m_owner->Handle()->isVisible())
        speak(m_owner->Handle(), text);
    if (onSpoken)
        onSpoken(text);
    m_busyUntil = clock() + duration(text);
}

// A key cuts the screen reader short: nothing of ours is playing any more.
// A key the focused control leaves alone goes on to its parents, after its
// handler may have spoken: that is still the same key, and cuts nothing.
bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == m_owner->Handle()) {
            const bool handedUp = event == m_key && m_keyReceiver && widget != m_keyReceiver
                && widget->isAncestorOf(m_keyReceiver);
            if (!handedUp) {
                m_key = event;
                m_keyReceiver = widget;
                m_busyUntil = 0;
                release();
            }
        }
    }
    return false;
}
