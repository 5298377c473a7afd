// SPDX-License-Identifier: GPL-3.0-or-later
// With the real timer and event loop: the time from a restart of the
// countdown to each time-out, over consecutive questions, against the
// nominal 41 ticks of the level.
#include "Countdown.h"
#include "DrillState.h"
#include "SysUtils.h"
#include "U_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int level = argc > 1 ? std::atoi(argv[1]) : 1; // "1".."4"
    const int questions = argc > 2 ? std::atoi(argv[2]) : 20;
    Application.SetTitle(QStringLiteral("Zarvendi"));
    Application.CreateForm(Form1);
    TForm1 &form = *Form1;

    static_cast<QAbstractButton *>(form.CheckBox1.Handle())->click(); // as a learner would
    form.RadioGroup1.Button(level - 1)->click();
    form.ED_Rez.SetText(QString());

    QElapsedTimer clock;
    std::vector<double> seconds;
    int32_t lastWrong = 0;
    // Runs after the window's own handler on each tick: a new wrong answer
    // means the tick was a time-out (the field is empty, so every check is wrong).
    QObject::connect(form.Timer1.Handle(), &QTimer::timeout, &app, [&] {
        const int32_t wrong = SumInt(Count_No);
        if (wrong == lastWrong)
            return;
        lastWrong = wrong;
        seconds.push_back(double(clock.nsecsElapsed()) / 1e9);
        clock.start();
        if (int(seconds.size()) == questions)
            QApplication::quit();
    });
    clock.start();
    form.bb_start.Click();
    QApplication::exec();

    const double nominal = 41.0 * levelIntervals[size_t(level - 1)] / 1000.0;
    double sum = 0, latest = 0;
    for (double s : seconds) {
        sum += s;
        latest = std::max(latest, (s - nominal) / nominal * 100.0);
    }
    const double mean = sum / double(seconds.size());
    const double drift = (seconds.back() - seconds.front()) / nominal * 100.0;
    std::printf("level %d: %d questions, nominal %.2f s, mean %.4f s (%+.2f %%, target within 1 %%), "
                "most late %+.2f %% (target <= 3 %%), first-to-last change %+.2f %%  %s\n",
                level, questions, nominal, mean, (mean - nominal) / nominal * 100.0, latest, drift,
                std::abs(mean - nominal) / nominal <= 0.01 && latest <= 3.0 ? "ok" : "OVER");
    Application.Terminate();
    return 0;
}
