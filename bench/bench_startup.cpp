// SPDX-License-Identifier: GPL-3.0-or-later
// Start of the process to the first frame, peak resident memory and idle CPU
// of the program's window, side by side with a bare Qt window of the same
// widgets. Needs a display (run.sh provides Xvfb).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Run
{
    double startMs = 0;
    double rssMb = 0;
    double idlePercent = 0;
};

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

Run parse(const QByteArray &output, long long spawned)
{
    Run run;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "first_frame_ns")
            run.startMs = double(f.value(1).toLongLong() - spawned) / 1e6;
        else if (f.value(0) == "peak_rss_kb")
            run.rssMb = f.value(1).toDouble() / 1024.0;
        else if (f.value(0) == "idle_cpu_us")
            run.idlePercent = f.value(1).toDouble() / (f.value(3).toDouble() * 1e6) * 100.0;
    }
    return run;
}

Run runOnce(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long spawned = nowNs();
    p.start(program, args);
    p.waitForFinished(-1);
    return parse(p.readAllStandardOutput(), spawned);
}

// Both at once, so that they share whatever else the machine is doing.
std::pair<Run, Run> runSideBySide(const QString &a, const QString &b, const QStringList &args)
{
    QProcess pa, pb;
    pa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pa.start(a, args);
    pb.start(b, args);
    pa.waitForFinished(-1);
    pb.waitForFinished(-1);
    return {parse(pa.readAllStandardOutput(), 0), parse(pb.readAllStandardOutput(), 0)};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void verdict(const char *what, double ours, double floor, double limit, const char *unit)
{
    const double ratio = floor > 0 ? ours / floor : 0;
    std::printf("%-28s ours %9.3f %-3s  bare %9.3f %-3s  ratio %.3f (target <= %.2f) %s\n", what, ours, unit, floor,
                unit, ratio, limit, ratio <= limit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString real = dir + QStringLiteral("/probe_real");
    const QString bare = dir + QStringLiteral("/probe_bare");
    const QStringList args = QCoreApplication::arguments();
    const int repeats = args.contains(QStringLiteral("--quick")) ? 5 : 21;
    const int idleSeconds = args.contains(QStringLiteral("--quick")) ? 10 : 60;

    runOnce(real, {}); // warm the file cache for both
    runOnce(bare, {});
    std::vector<double> ourStart, bareStart, ourRss, bareRss;
    for (int i = 0; i < repeats; ++i) {
        const Run a = runOnce(real, {});
        const Run b = runOnce(bare, {});
        ourStart.push_back(a.startMs);
        bareStart.push_back(b.startMs);
        ourRss.push_back(a.rssMb);
        bareRss.push_back(b.rssMb);
    }
    std::printf("median of %d alternating runs\n", repeats);
    verdict("start to first frame", median(ourStart), median(bareStart), 1.15, "ms");
    verdict("peak resident memory", median(ourRss), median(bareRss), 1.10, "MB");

    const int idleRepeats = args.contains(QStringLiteral("--quick")) ? 1 : 3;
    for (const bool focused : {false, true}) {
        QStringList idle{QStringLiteral("--idle"), QString::number(idleSeconds)};
        if (focused)
            idle << QStringLiteral("--focused");
        std::vector<double> ours, floor;
        for (int i = 0; i < idleRepeats; ++i) {
            // Only one window can hold the focus, so focused runs take turns.
            const auto [a, b] = focused ? std::pair{runOnce(real, idle), runOnce(bare, idle)}
                                        : runSideBySide(real, bare, idle);
            ours.push_back(a.idlePercent);
            floor.push_back(b.idlePercent);
        }
        const QByteArray what = QByteArray("idle CPU, ") + (focused ? "focused" : "unfocused") + ", "
            + QByteArray::number(idleRepeats) + " x " + QByteArray::number(idleSeconds) + " s";
        verdict(what.constData(), median(ours), median(floor), 1.10, "%");
    }
    return 0;
}
