// SPDX-License-Identifier: GPL-3.0-or-later
// Run with QT_SCALE_FACTOR set: the 96-dpi layout keeps its logical geometry
// and its text is drawn at the scaled size.
#include "FormFixture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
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
    QCOMPARE(frame.devicePixelRatio(), factor);
    // The form's sizes stay logical: 100 pt is 133 px at every scale, and
    // the screen's factor is applied once, when drawing.
    QCOMPARE(f.form->Lb1.Handle()->font().pixelSize(), 133);
    QWidget *operand = f.form->Lb1.Handle();
    const QImage ink = operand->grab().toImage();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (qGray(ink.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    // Against the design's type, not the label's own font: Tahoma at 133 px.
    QFont design(QStringLiteral("Tahoma"));
    design.setPixelSize(133);
    const int logical = QFontMetrics(design).tightBoundingRect(QStringLiteral("2")).height();
    QVERIFY2(qAbs((bottom - top + 1) - logical * factor) <= 3,
             qPrintable(QStringLiteral("the \"2\" is %1 device pixels high, %2 logical").arg(bottom - top + 1).arg(logical)));
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
