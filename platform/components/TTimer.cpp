// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTimer.h"

// Passes each timeout of a QTimer to OnTimer through dispatchEvent, with the timer running from
// construction if the interval is positive.
TTimer::TTimer(const char *name, int interval)
{
    setObjectName(QLatin1StringView(name));
    // Precise: a question's time is 41 periods and must not drift.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (OnTimer)
            dispatchEvent([this] { OnTimer(this); });
    });
    SetInterval(interval);
}

void TTimer::SetInterval(int value)
{
    // m_interval starts at 0, so constructing with 0 returns here and leaves the timer idle.
    if (value == m_interval)
        return;
    m_interval = value;
    if (value <= 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(value);
    // start() returns nothing, so a failure to start shows only in isActive().
    if (!m_timer.isActive())
        throw EOutOfResources(QStringLiteral("Not enough timers available"));
}
