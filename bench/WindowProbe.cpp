// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowProbe.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>

#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#endif

#ifdef Q_OS_WASM
// In the browser the page is timed from outside (bench/bench_web.py): the
// window shows and runs as the program's does, and nothing quits.
int RunProbe(QWidget *, const std::function<void()> &show, int, char *[])
{
    show();
    return QApplication::exec();
}
#else

namespace {

#ifdef Q_OS_WIN
// Under Wine the launcher's clock is not the program's, so the program
// tells the time from its own creation to its first frame.
long long fileTimeNs(FILETIME t)
{
    return ((static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

void printFirstFrame()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    std::printf("start_to_frame_ns %lld\n", fileTimeNs(now) - fileTimeNs(created));
}

long long cpuUs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return (fileTimeNs(kernel) + fileTimeNs(user)) / 1000;
}

long peakRssKb()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return long(counters.PeakWorkingSetSize / 1024);
}
#else
long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void printFirstFrame()
{
    std::printf("first_frame_ns %lld\n", nowNs());
}

// CPU time of every thread, in microseconds, from the scheduler's own
// nanosecond count: rusage is sampled at the tick and too coarse for an
// idle window.
long long cpuUs()
{
    long long ns = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').first().toLongLong();
    }
    return ns / 1000;
}

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}
#endif

class FirstPaint : public QObject
{
public:
    FirstPaint(int idleSeconds) : m_idleSeconds(idleSeconds) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_seen)
            return false;
        m_seen = true;
        printFirstFrame();
        // Once the frame is out; the peak is read after it.
        QTimer::singleShot(0, this, [this] {
            std::printf("peak_rss_kb %ld\n", peakRssKb());
            if (m_idleSeconds <= 0) {
                std::fflush(stdout);
                QApplication::quit();
                return;
            }
            // Let start-up settle before the idle measurement.
            QTimer::singleShot(2000, this, [this] {
                const long long start = cpuUs();
                QTimer::singleShot(m_idleSeconds * 1000, this, [this, start] {
                    std::printf("idle_cpu_us %lld over_s %d\n", cpuUs() - start, m_idleSeconds);
                    std::fflush(stdout);
                    QApplication::quit();
                });
            });
        });
        return false;
    }

private:
    int m_idleSeconds;
    bool m_seen = false;
};

} // namespace

int RunProbe(QWidget *window, const std::function<void()> &show, int argc, char *argv[])
{
    int idle = 0;
    bool focused = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--idle") && i + 1 < argc)
            idle = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--focused"))
            focused = true;
    }
    FirstPaint probe(idle);
    window->installEventFilter(&probe);
    if (!focused)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    if (focused) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    return QApplication::exec();
}
#endif
