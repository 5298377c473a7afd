// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QAccessible>
#include <QTest>

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    void cleanup() { f.reset(); }

    void namesAndDescriptions_data();
    void namesAndDescriptions();
    void panelsSayWhetherTheyAreLit();
    void countsFollowTheBoard();

private:
    static QString text(TControl &c, QAccessible::Text t)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c.Handle());
        return iface ? iface->text(t) : QStringLiteral("<none>");
    }
    std::unique_ptr<FormFixture> f;
};

void TestAccessibility::namesAndDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");
    QTest::newRow("Lb1") << "Lb1" << "2" << "Первое число вопроса";
    QTest::newRow("Label2") << "Label2" << "x" << "Знак действия";
    QTest::newRow("Lb_Yes7") << "Lb_Yes7" << "0" << "Правильных ответов по таблице 7";
    QTest::newRow("Lb_no13") << "Lb_no13" << "0" << "Неправильных ответов по таблицам от 40 до 49";
    QTest::newRow("Lb_Yes19") << "Lb_Yes19" << "0" << "Правильных ответов по таблице 100";
    QTest::newRow("LB_No_Sum") << "LB_No_Sum" << "0" << "Всего неправильных ответов";
    QTest::newRow("Label1") << "Label1" << "Правильных ответов:" << "";
    QTest::newRow("BitBtn1") << "BitBtn1" << "Проверка" << "";
    QTest::newRow("CheckBox1") << "CheckBox1" << "Включить проверку" << "";
    QTest::newRow("ED_Rez") << "ED_Rez" << "Ответ" << "";
#ifdef Q_OS_WIN
    // Qt on Windows names an editable combo box after its label, as screen
    // readers there expect; elsewhere after its text.
    QTest::newRow("ComboBox2") << "ComboBox2" << "до" << "Диапазон проверки до";
#else
    QTest::newRow("ComboBox2") << "ComboBox2" << "9" << "Диапазон проверки до";
#endif
    QTest::newRow("Panel_Yes") << "Panel_Yes" << "Зелёный сигнал: ответ верный" << "горит";
}

void TestAccessibility::namesAndDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    auto *w = f->form->Handle()->findChild<QWidget *>(name);
    QVERIFY(w);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void TestAccessibility::panelsSayWhetherTheyAreLit()
{
    f->answer(QStringLiteral("0"));
    QCOMPARE(text(f->form->Panel_Yes, QAccessible::Description), QStringLiteral("погашен"));
    QCOMPARE(text(f->form->Panel_NO, QAccessible::Description), QStringLiteral("горит"));
    f->answer(f->rightAnswer());
    QCOMPARE(text(f->form->Panel_Yes, QAccessible::Description), QStringLiteral("горит"));
    QCOMPARE(text(f->form->Panel_NO, QAccessible::Description), QStringLiteral("погашен"));
}

void TestAccessibility::countsFollowTheBoard()
{
    f->answer(f->rightAnswer()); // 2 x 2, counted in column 2
    QCOMPARE(text(f->form->Lb_Yes2, QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(text(f->form->LB_Yes_Sum, QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(text(f->form->Lb1, QAccessible::Name), QStringLiteral("8"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
