// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"
#include "Forms.h"
#include "SysUtils.h"

#include <QTest>

#include <array>
#include <limits>

// Pins down the conversions between text and numbers, the checked sum and the wording of the error
// box, with no form at all. The first two and the wording are driven by data tables, whose _data
// slots feed the slot of the same name row by row. Failures are expected as exceptions, and their
// messages are compared whole, because the user gets to read them.
class TestConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strToInt_data();
    void strToInt();
    void intToStr_data();
    void intToStr();
    void sumOverflows();
    void errorBoxAppendsFullStop_data();
    void errorBoxAppendsFullStop();
};

void TestConvert::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message"); // the error's, spelled out

    // The rows down to the first error give the accepted form: blanks, at most one sign, then
    // decimal digits, or a hex prefix and hex digits.
    QTest::newRow("plain") << "12" << true << 12 << "";
    QTest::newRow("zero") << "0" << true << 0 << "";
    QTest::newRow("leading-zeros") << "007" << true << 7 << "";
    QTest::newRow("leading-blanks") << "   42" << true << 42 << "";
    QTest::newRow("plus-sign") << "+5" << true << 5 << "";
    QTest::newRow("minus-sign") << "-5" << true << -5 << "";
    QTest::newRow("blanks-then-sign") << "  -3" << true << -3 << "";
    QTest::newRow("int-max") << "2147483647" << true << std::numeric_limits<int>::max() << "";
    QTest::newRow("int-min") << "-2147483648" << true << std::numeric_limits<int>::min() << "";
    // Only the value counts, not the length: 22 digits are fine when the leading ones are zeros.
    QTest::newRow("many-leading-zeros-in-range") << "0000000000002147483647" << true << std::numeric_limits<int>::max()
        << "";
    // After $, x, X, 0x or 0X the digits are hex in either case: $1F is 1 * 16 + 15 = 31 and 0XaB
    // is 10 * 16 + 11 = 171.
    QTest::newRow("hex-dollar") << "$1F" << true << 31 << "";
    QTest::newRow("hex-x") << "x10" << true << 16 << "";
    QTest::newRow("hex-X") << "Xff" << true << 255 << "";
    QTest::newRow("hex-0x") << "0x10" << true << 16 << "";
    QTest::newRow("hex-0X") << "0XaB" << true << 171 << "";
    QTest::newRow("hex-negated") << "-$10" << true << -16 << "";
    QTest::newRow("hex-plus") << "+0x7" << true << 7 << "";
    // Hex is taken as a 32-bit pattern, not as a magnitude, so values above int's maximum turn
    // negative. The sign is applied afterwards: $FFFFFFFF is -1, and -$FFFFFFFF is therefore 1.
    QTest::newRow("eight-F-is-minus-one") << "$FFFFFFFF" << true << -1 << "";
    QTest::newRow("hex-int-min-pattern") << "$80000000" << true << std::numeric_limits<int>::min()
        << "";
    QTest::newRow("hex-negated-minus-one") << "-$FFFFFFFF" << true << 1 << "";
    QTest::newRow("hex-leading-zeros") << "$000000001" << true << 1 << "";

    // The message puts the text as typed between doubled apostrophes, blanks included, so an empty
    // text leaves four in a row.
    QTest::newRow("empty") << "" << false << 0 << "'''' is not a valid integer value";
    QTest::newRow("blanks-only") << "   " << false << 0 << "''   '' is not a valid integer value";
    // Blanks are skipped only in front: one at the end, inside or after the sign is an error, and
    // so is a tab anywhere tried here.
    QTest::newRow("trailing-blank") << "12 " << false << 0 << "''12 '' is not a valid integer value";
    QTest::newRow("inner-blank") << "1 2" << false << 0 << "''1 2'' is not a valid integer value";
    QTest::newRow("blank-after-sign") << "- 1" << false << 0 << "''- 1'' is not a valid integer value";
    QTest::newRow("tab-before") << "\t1" << false << 0 << "''\t1'' is not a valid integer value";
    QTest::newRow("sign-alone") << "-" << false << 0 << "''-'' is not a valid integer value";
    QTest::newRow("two-signs") << "--1" << false << 0 << "''--1'' is not a valid integer value";
    QTest::newRow("prefix-alone") << "$" << false << 0 << "''$'' is not a valid integer value";
    QTest::newRow("prefix-0x-alone") << "0x" << false << 0 << "''0x'' is not a valid integer value";
    QTest::newRow("sign-and-prefix-alone") << "-x" << false << 0 << "''-x'' is not a valid integer value";
    QTest::newRow("hex-digit-in-decimal") << "1F" << false << 0 << "''1F'' is not a valid integer value";
    // Nine significant hex digits do not fit 32 bits, while $000000001 above passes, as its
    // leading zeros do not count.
    QTest::newRow("hex-nine-digits") << "$100000000" << false << 0 << "''$100000000'' is not a valid integer value";
    QTest::newRow("hex-bad-digit") << "$1G" << false << 0 << "''$1G'' is not a valid integer value";
    // One past either end of the range must fail and not wrap round.
    QTest::newRow("just-above-int-max") << "2147483648" << false << 0 << "''2147483648'' is not a valid integer value";
    QTest::newRow("just-below-int-min") << "-2147483649" << false << 0 << "''-2147483649'' is not a valid integer value";
    QTest::newRow("twenty-digits") << "99999999999999999999" << false << 0 << "''99999999999999999999'' is not a valid integer value";
    QTest::newRow("letters") << "abc" << false << 0 << "''abc'' is not a valid integer value";
    QTest::newRow("decimal-point") << "1.0" << false << 0 << "''1.0'' is not a valid integer value";
    // Digits and spaces from outside ASCII are refused, though Unicode classes them as digits and
    // spaces; a check by QChar::isDigit() or isSpace() would let them in.
    QTest::newRow("arabic-indic-digit") << QString::fromUtf8("\u0661") << false << 0 << QString::fromUtf8("''\u0661'' is not a valid integer value");
    QTest::newRow("fullwidth-digit") << QString::fromUtf8("\uFF11") << false << 0 << QString::fromUtf8("''\uFF11'' is not a valid integer value");
    QTest::newRow("non-breaking-space") << QString::fromUtf8("\u00A01") << false << 0 << QString::fromUtf8("''\u00A01'' is not a valid integer value");
    // Joined from single QChars, because a plain C string would end at the NUL. The text must not
    // be cut there and read as 1.
    QTest::newRow("nul-after-digit") << QString(QChar(u'1')) + QChar(u'\0') << false << 0 << QStringLiteral("''1") + QChar(u'\0') + QStringLiteral("'' is not a valid integer value");
    QTest::newRow("cyrillic-x-prefix") << QString::fromUtf8("\u044510") << false << 0 << QString::fromUtf8("''\u044510'' is not a valid integer value");
}

void TestConvert::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    QFETCH(QString, message);

    if (ok) {
        QCOMPARE(StrToInt(text), value);
        return;
    }
    try {
        StrToInt(text);
        // QFAIL marks the row failed and returns, so a call that does not throw cannot pass
        // unnoticed. An exception of an unrelated type is not caught here and fails the test too.
        QFAIL("no error");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(), message);
    }
}

void TestConvert::intToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("positive") << 1234567 << "1234567";
    QTest::newRow("negative") << -42 << "-42";
    // The smallest int has no positive counterpart, so a conversion that negates first would
    // overflow on it.
    QTest::newRow("int-min") << std::numeric_limits<int>::min() << "-2147483648";
}

void TestConvert::intToStr()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(IntToStr(value), text);
}

void TestConvert::sumOverflows()
{
    std::array<int32_t, 18> counters{};
    // The first and last of the 18 counters add up to exactly the maximum, which must still pass;
    // leaving out the last one would show.
    counters[0] = std::numeric_limits<int32_t>::max() - 1;
    counters[17] = 1;
    QCOMPARE(SumInt(counters), std::numeric_limits<int32_t>::max());

    // One more makes the total the maximum plus 1, which must throw instead of wrapping to a
    // negative sum.
    counters[5] = 1;
    try {
        SumInt(counters);
        QFAIL("no overflow");
    } catch (const EIntOverflow &e) {
        QCOMPARE(e.Message(), QStringLiteral("Integer overflow"));
    }
}

void TestConvert::errorBoxAppendsFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows fit a comparison of the last character with the dot by code: anything above it gets
    // a full stop, such as a letter or the slash just after it. The dot itself, "!" and the
    // apostrophe, which come before it, get none, and an empty message stays empty.
    QTest::newRow("letter-last") << "Integer overflow" << "Integer overflow.";
    QTest::newRow("dot-last") << "Done." << "Done.";
    QTest::newRow("below-dot-last") << "Wait!" << "Wait!";
    QTest::newRow("slash-last") << "a/" << "a/.";
    QTest::newRow("apostrophe-last") << "''x''" << "''x''";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("cyrillic-last") << QString::fromUtf8("Ошибка") << QString::fromUtf8("Ошибка.");
}

void TestConvert::errorBoxAppendsFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

// No widget is made here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
