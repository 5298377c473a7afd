// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QAccessible>
#include <QTest>

// What Windows' screen readers get of the window beyond Qt's own bridge: the
// range boxes named where the focus lands, and each sentence at once. (How
// a sentence is raised: tst_uia; what the real program gives UI Automation
// under Wine: tests/windows/uia-check.py.)
class TestWindowsReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangeBoxesAreNamedWhereTheFocusLands_data();
    void rangeBoxesAreNamedWhereTheFocusLands();
    void everySentenceGoesAtOnce();
};

void TestWindowsReader::rangeBoxesAreNamedWhereTheFocusLands_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("from") << "ComboBox1" << "от" << "2";
    QTest::newRow("to") << "ComboBox2" << "до" << "9";
}

// Qt raises the focus of an editable combo box on its edit: the element a
// screen reader names there is the edit's, and reads as the box does.
void TestWindowsReader::rangeBoxesAreNamedWhereTheFocusLands()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(QString, value);
    FormFixture f;
    auto *combo = f.form->Handle()->findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *boxElement = QAccessible::queryAccessibleInterface(combo);
    QVERIFY(boxElement);
    QAccessibleInterface *focused = boxElement->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->object(), combo->lineEdit());
    const QString description = QStringLiteral("Диапазон проверки ") + name;
    QCOMPARE(focused->role(), QAccessible::EditableText);
    QCOMPARE(focused->text(QAccessible::Name), name);
    QCOMPARE(focused->text(QAccessible::Value), value);
    QCOMPARE(focused->text(QAccessible::Description), description);
    // The box itself as Qt makes it.
    QCOMPARE(boxElement->role(), QAccessible::ComboBox);
    QCOMPARE(boxElement->text(QAccessible::Name), name);
    QCOMPARE(boxElement->text(QAccessible::Value), value);
    QCOMPARE(boxElement->text(QAccessible::Description), description);
}

// Each sentence goes to the screen reader as it comes, however long the one
// before it takes to say: here every one takes a second and the clock stands
// still. A level, a start right after it with no key between (a click), and
// time-outs left alone: each heard once, at once.
void TestWindowsReader::everySentenceGoesAtOnce()
{
    FormFixture f;
    f.form->Speech.clock = [] { return qint64(0); };
    f.form->Speech.duration = [](const QString &) { return qint64(1000); };
    f.click(f.form->CheckBox1);
    QTest::mouseClick(f.form->RadioGroup1.Button(0), Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(f.heard(), QStringList{"Уровень 1."});
    f.click(f.form->bb_start);
    QCOMPARE(f.heard(), QStringList{"Старт. 2 умножить на 2."});
    for (int timeOut = 0; timeOut < 3; ++timeOut) {
        static_cast<QLineEdit *>(f.form->ED_Rez.Handle())->clear();
        f.tick(41);
        QCOMPARE(f.heard(), QStringList{"Время вышло. Неверно."});
    }
}

QTEST_MAIN(TestWindowsReader)
#include "tst_windows_reader.moc"
