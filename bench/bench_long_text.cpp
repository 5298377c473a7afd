// SPDX-License-Identifier: GPL-3.0-or-later
// Idle cost of a field holding a pasted megabyte, against the same field
// holding a short text: CPU over a few seconds with the focus left there,
// and the resident memory after. Each run is a process of its own.
#include "U_main.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long rssKb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

QLineEdit *field(TForm1 &form, const char *name)
{
    if (!std::strcmp(name, "ED_Rez"))
        return static_cast<QLineEdit *>(form.ED_Rez.Handle());
    if (!std::strcmp(name, "Edit_Check")) {
        form.Edit_Check.SetEnabled(true);
        return static_cast<QLineEdit *>(form.Edit_Check.Handle());
    }
    return static_cast<QComboBox *>(form.ComboBox2.Handle())->lineEdit();
}

// One process: paste, leave the focus there, measure.
int measure(const char *name, int length, int seconds)
{
    int argc = 1;
    char arg0[] = "bench_long_text";
    char *argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    Application.SetTitle(QStringLiteral("Zarvendi"));
    Application.CreateForm(Form1);
    Form1->Show();
    QLineEdit *edit = field(*Form1, name);
    edit->setFocus();
    edit->selectAll();
    edit->insert(QString(length, QChar(u'7'))); // as a paste does
    QTimer::singleShot(1000, &app, [&] {
        const double cpu0 = cpuSeconds();
        QTimer::singleShot(seconds * 1000, &app, [&, cpu0] {
            std::printf("%-10s %8d chars  CPU %6.2f %%  RSS %6.1f MB\n", name, length,
                        (cpuSeconds() - cpu0) / seconds * 100.0, double(rssKb()) / 1024.0);
            app.quit();
        });
    });
    QApplication::exec();
    Application.Terminate();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 && !std::strcmp(argv[1], "--quick") ? 2 : 10;
    if (argc > 3 && !std::strcmp(argv[1], "--one"))
        return measure(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    QCoreApplication app(argc, argv);
    std::printf("idle with the focus in a field (target: a megabyte costs what 4 characters cost)\n");
    std::fflush(stdout);
    for (const char *name : {"ED_Rez", "ComboBox2", "Edit_Check"}) {
        for (int length : {4, 1000000}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one"), QString::fromLatin1(name), QString::number(length), QString::number(seconds)});
            p.waitForFinished(-1);
        }
    }
    return 0;
}
