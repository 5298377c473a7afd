// SPDX-License-Identifier: GPL-3.0-or-later
// The modes' texts, the ranges the drill can ask from and the upper bounds
// it offers, with no window.
#include "ModeAndRange.h"
#include "PageProtocol.h"
#include "Picker.h"

#include <QTest>

#include <limits>

class TestModeAndRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeTexts_data();
    void modeTexts();
    void signsAreThePages_data();
    void signsAreThePages();
    void soundRange_data();
    void soundRange();
    void rangeErrorWording();
    void upperBounds_data();
    void upperBounds();
};

void TestModeAndRange::modeTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("caption");
    // The sign is the Cyrillic "х" (U+0445), not the Latin "x".
    QTest::newRow("times") << 0 << QStringLiteral("\u0445") << QStringLiteral("Изучение таблицы умножения");
    QTest::newRow("divided") << 1 << QStringLiteral(":") << QStringLiteral("Изучение таблицы деления");
}

void TestModeAndRange::modeTexts()
{
    QFETCH(int, mode);
    QFETCH(QString, sign);
    QFETCH(QString, caption);
    const ModeTexts texts = ::modeTexts(mode);
    QCOMPARE(texts.sign, sign);
    QCOMPARE(texts.caption, caption);
}

// The page's mode buttons show the signs web/protocol.json declares: the
// window's own, as the drill spells them.
void TestModeAndRange::signsAreThePages_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("declared");
    QTest::newRow("times") << 0 << QStringLiteral(PROTOCOL_SIGN_MULTIPLICATION);
    QTest::newRow("divided") << 1 << QStringLiteral(PROTOCOL_SIGN_DIVISION);
}

void TestModeAndRange::signsAreThePages()
{
    QFETCH(int, mode);
    QFETCH(QString, declared);
    QCOMPARE(::modeTexts(mode).sign, declared);
}

void TestModeAndRange::soundRange_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("sound");
    QTest::newRow("whole") << 2 << 100 << true;
    QTest::newRow("one-table") << 7 << 7 << true;
    QTest::newRow("below-2") << 1 << 9 << false;
    QTest::newRow("above-100") << 2 << 101 << false;
    QTest::newRow("upside-down") << 9 << 8 << false;
}

void TestModeAndRange::soundRange()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, sound);
    QCOMPARE(rangeIsSound(lower, upper), sound);
}

// The words the learner reads in the error box, spelt out here so that a
// change to them shows.
void TestModeAndRange::rangeErrorWording()
{
    QCOMPARE(rangeError,
             QStringLiteral("Диапазон проверки должен лежать в пределах от 2 до 100, и «от» не может быть больше «до»"));
}

void TestModeAndRange::upperBounds_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<QList<int>>("bounds");
    const QList<int> tens{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    QTest::newRow("2") << 2 << QList<int>{2, 3, 4, 5, 6, 7, 8, 9} + tens;
    QTest::newRow("8") << 8 << QList<int>{8, 9} + tens;
    QTest::newRow("9") << 9 << QList<int>{9} + tens;
    QTest::newRow("tens-only") << 10 << tens;
    QTest::newRow("beyond-100") << 500 << tens;
    QTest::newRow("below-2") << 0 << QList<int>{2, 3, 4, 5, 6, 7, 8, 9} + tens;
    QTest::newRow("most-negative") << std::numeric_limits<int32_t>::min()
                                   << QList<int>{2, 3, 4, 5, 6, 7, 8, 9} + tens;
}

void TestModeAndRange::upperBounds()
{
    QFETCH(int, lower);
    QFETCH(QList<int>, bounds);
    const std::vector<int32_t> offered = ::upperBounds(lower);
    QCOMPARE(QList<int>(offered.begin(), offered.end()), bounds);
}

QTEST_GUILESS_MAIN(TestModeAndRange)
#include "tst_mode_and_range.moc"
