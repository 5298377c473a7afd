// SPDX-License-Identifier: GPL-3.0-or-later
// Run with QT_SCALE_FACTOR set: the 96-dpi layout keeps its logical geometry
// and is drawn at the scaled size.
#include "FormFixture.h"

#include <QTest>

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutScalesWithTheScreen();
};

void TestScaling::layoutScalesWithTheScreen()
{
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    FormFixture f;
    QWidget *window = f.form->Handle();
    QCOMPARE(window->devicePixelRatioF(), factor);
    QCOMPARE(window->size(), QSize(892, 472));
    QCOMPARE(f.form->BitBtn1.Handle()->geometry(), QRect(200, 198, 426, 89));
    const QPixmap frame = window->grab();
    QCOMPARE(frame.size(), QSize(qRound(892 * factor), qRound(472 * factor)));
    // Text is laid out at the scaled size, not blown up from 96 dpi.
    QCOMPARE(f.form->ED_Rez.Handle()->font().pixelSize(), 133);
    QCOMPARE(frame.devicePixelRatio(), factor);
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
