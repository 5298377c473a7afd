// SPDX-License-Identifier: GPL-3.0-or-later
// The time of one answer check (judge, draw, board) over whole cycles of the
// range 2..100, painting excluded.
#include "DrillState.h"
#include "U_main.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application.SetTitle(QStringLiteral("Zarvendi"));
    Application.CreateForm(Form1);
    TForm1 &form = *Form1;
    form.ComboBox1.SetText(QStringLiteral("2"));
    form.ComboBox2.SetText(QStringLiteral("100"));

    const int cycles = argc > 1 ? std::atoi(argv[1]) : 10;
    constexpr int perCycle = 99 * 8;
    std::vector<double> us;
    us.reserve(cycles * perCycle);
    QElapsedTimer clock;
    for (int i = 0; i < cycles * perCycle; ++i) {
        const int a = form.Lb1.Caption().toInt();
        const int b = form.Lb2.Caption().toInt();
        form.ED_Rez.SetText(QString::number(a * b));
        clock.start();
        form.Check_Rez();
        us.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    const double worst = us.back();
    std::printf("one check over %d whole cycles of 2..100 (%zu checks)\n", cycles, us.size());
    std::printf("median %8.2f us (target <= 20)   %s\n", median, median <= 20 ? "ok" : "OVER");
    std::printf("p99    %8.2f us\n", us[us.size() * 99 / 100]);
    std::printf("worst  %8.2f us (target <= 1000) %s\n", worst, worst <= 1000 ? "ok" : "OVER");
    std::printf("correct total %s\n", qPrintable(form.LB_Yes_Sum.Caption()));
    Application.Terminate();
    return 0;
}
