// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

#include <QTimer>

// A periodic timer. SetInterval: the same value changes nothing, so a
// running period keeps its phase; 0 stops; any other value restarts the
// period from that moment.
class TTimer : public TComponent
{
public:
    TTimer(const char *name, int interval);

    int Interval() const { return m_interval; }
    void SetInterval(int value);

    TNotifyEvent OnTimer;

    QTimer *Handle() { return &m_timer; }

private:
    int m_interval = 0;
    QTimer m_timer;
};
