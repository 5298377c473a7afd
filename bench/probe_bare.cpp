// SPDX-License-Identifier: GPL-3.0-or-later
// The floor: a plain Qt window with the same widgets, fonts and 200 ms timer,
// and none of our layer.
#include "WindowProbe.h"
#include "ui_U_main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFontDatabase>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFile::exists(QLatin1StringView(file)))
                QFontDatabase::addApplicationFont(QLatin1StringView(file));
    }
    QWidget window;
    Ui::TForm1().setupUi(&window);
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->testAttribute(Qt::WA_SetFont) && w->font().pointSizeF() > 0) {
            QFont font = w->font();
            font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
            w->setFont(font);
        }
    }
    QFont font = window.font();
    font.setPixelSize(11);
    window.setFont(font);
    for (const char *name : {"RadioGroup1", "RG2"}) {
        auto *box = window.findChild<QWidget *>(QLatin1StringView(name));
        auto *group = new QButtonGroup(box);
        const QStringList items = box->property("Items").toStringList();
        for (qsizetype i = 0; i < items.size(); ++i) {
            auto *button = new QRadioButton(items[i], box);
            button->setGeometry(8 + int(i) * (box->width() - 10) / int(items.size()), 14, 60, 16);
            group->addButton(button);
        }
        group->buttons().first()->setChecked(true);
    }
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &window, [] {});
    timer.start(200);
    auto *answer = window.findChild<QWidget *>(QStringLiteral("ED_Rez"));
    // The program catches what its handlers throw; so does the floor, or the
    // browser build links none of the catching it has to carry.
    try {
        return RunProbe(&window, [&] {
            window.show();
            answer->setFocus();
        }, argc, argv);
    } catch (...) {
        return 1;
    }
}
