// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"
#include "QuietCursor.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleHints>
#include <QTest>

class TestComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<FormFixture>(); }
    void cleanup() { f.reset(); }

    void labelSizesToCaptionAndKeepsLeftEdge();
    void clickFromCodeRunsWhateverTheState();
    void radioClickFiresOnlyOnAnotherItem();
    void comboChangeFiresOnUserEditsAndPicksOnly();
    void comboClearEmptiesText();
    void rangeBoxCompletesWhileTyping_data();
    void rangeBoxCompletesWhileTyping();
    void checkBoxClickSeesNewState();
    void longTextStopsTheCursorBlinking_data();
    void longTextStopsTheCursorBlinking();

private:
    std::unique_ptr<FormFixture> f;
};

void TestComponents::labelSizesToCaptionAndKeepsLeftEdge()
{
    TLabel &label = f->form->Lb_Yes5;
    const QFontMetrics metrics(label.Handle()->font());
    label.SetCaption(QStringLiteral("12345"));
    QCOMPARE(label.Left(), 350);
    QCOMPARE(label.Width(), metrics.horizontalAdvance(QStringLiteral("12345")));
    const int wide = label.Width();
    label.SetCaption(QStringLiteral("1"));
    QCOMPARE(label.Left(), 350);
    QVERIFY(label.Width() < wide);
    QCOMPARE(label.Height(), metrics.height());
}

void TestComponents::clickFromCodeRunsWhateverTheState()
{
    int clicks = 0;
    TBitBtn &button = f->form->bb_start; // disabled from start-up
    button.OnClick = [&](TObject *) { ++clicks; };
    QTest::mouseClick(button.Handle(), Qt::LeftButton);
    QCOMPARE(clicks, 0); // a disabled button takes no mouse click
    button.Click();
    button.SetVisible(false);
    button.Click();
    QCOMPARE(clicks, 2);
}

void TestComponents::radioClickFiresOnlyOnAnotherItem()
{
    TRadioGroup &group = f->form->RG2;
    QList<int> seen;
    group.OnClick = [&](TObject *) { seen << group.ItemIndex(); };

    f->pickMode(0); // already selected
    QVERIFY(seen.isEmpty());
    f->pickMode(1);
    QCOMPARE(seen, QList<int>{1});
    f->pickMode(1);
    QCOMPARE(seen, QList<int>{1});
    QTest::keyClick(group.Button(1), Qt::Key_Left); // arrows select too
    QCOMPARE(seen, (QList<int>{1, 0}));
    group.SetItemIndex(1); // from code: no event
    QCOMPARE(seen, (QList<int>{1, 0}));
    group.SetItemIndex(0);
    QVERIFY(group.Button(0)->isChecked());
    QCOMPARE(group.Items(), (QStringList{QStringLiteral("Умножение"), QStringLiteral("Деление")}));
}

void TestComponents::comboChangeFiresOnUserEditsAndPicksOnly()
{
    TComboBox &box = f->form->ComboBox2; // no handler of its own in the window
    auto *qt = static_cast<QComboBox *>(box.Handle());
    QStringList seen;
    box.OnChange = [&](TObject *) { seen << box.Text(); };

    box.SetText(QStringLiteral("77"));
    box.ClearItems();
    box.AddItem(QStringLiteral("5"));
    QVERIFY(seen.isEmpty());

    box.SetText(QString());
    qt->setFocus();
    QTest::keyClicks(qt, QStringLiteral("4x"));
    QCOMPARE(seen, (QStringList{QStringLiteral("4"), QStringLiteral("4x")}));

    seen.clear();
    box.AddItem(QStringLiteral("30"));
    qt->setCurrentIndex(1); // what a pick from the list does
    QCOMPARE(seen, QStringList{QStringLiteral("30")});
}

void TestComponents::comboClearEmptiesText()
{
    TComboBox &box = f->form->ComboBox2;
    QCOMPARE(box.Text(), QStringLiteral("9"));
    box.ClearItems();
    QCOMPARE(box.Text(), QString());
    QVERIFY(box.Items().isEmpty());
    box.AddItem(QStringLiteral("10")); // appending to an empty list leaves the text alone
    QCOMPARE(box.Text(), QString());
}

// Typed over the whole text, as a learner does after selecting it; "\b" is
// Backspace. The text completes to the first item that begins with it, the
// added part selected, so the next key replaces it; the change handler sees
// the completed text (the upper box follows the lower one).
void TestComponents::rangeBoxCompletesWhileTyping_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("completed");
    QTest::newRow("1 completes to 10") << "ComboBox1" << "1" << "10" << "10" << "0";
    QTest::newRow("the next digit replaces the completion") << "ComboBox1" << "15" << "15" << "15" << "";
    QTest::newRow("Backspace takes the completion away") << "ComboBox1" << "1\b" << "1" << "1" << "";
    QTest::newRow("3 is an item before 30") << "ComboBox1" << "3" << "3" << "3" << "";
    QTest::newRow("30 typed whole") << "ComboBox1" << "30" << "30" << "30" << "";
    QTest::newRow("upper box, 1 completes to 10") << "ComboBox2" << "1" << "2" << "10" << "0";
    QTest::newRow("upper box, 10 before 100") << "ComboBox2" << "10" << "2" << "10" << "";
}

void TestComponents::rangeBoxCompletesWhileTyping()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, completed);
    QLineEdit *edit = f->form->Handle()->findChild<QComboBox *>(box)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    for (QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString(key));
    }
    QCOMPARE(f->form->ComboBox1.Text(), lower);
    QCOMPARE(f->form->ComboBox2.Text(), upper);
    QCOMPARE(edit->selectedText(), completed);
    QVERIFY(f->errors.isEmpty());
}

void TestComponents::checkBoxClickSeesNewState()
{
    TCheckBox &box = f->form->CheckBox1;
    QList<bool> seen;
    box.OnClick = [&](TObject *) { seen << box.Checked(); };
    QTest::mouseClick(box.Handle(), Qt::LeftButton);
    QTest::keyClick(box.Handle(), Qt::Key_Space);
    QCOMPARE(seen, (QList<bool>{true, false}));
}

namespace {

// Whether the field's cursor blinks, as Qt runs it: by a timer at half the
// flash time, on the edit or on the object inside it that draws the text.
bool blinks(QLineEdit *edit, int flashTime)
{
    QList<QObject *> objects{edit};
    objects += edit->findChildren<QObject *>();
    for (QObject *object : objects) {
        for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
            if (timer.interval == flashTime / 2)
                return true;
        }
    }
    return false;
}

} // namespace

void TestComponents::longTextStopsTheCursorBlinking_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("answer") << "ED_Rez";
    QTest::newRow("upper bound") << "ComboBox2";
    QTest::newRow("limit") << "Edit_Check";
}

void TestComponents::longTextStopsTheCursorBlinking()
{
    QFETCH(QString, field);
    TForm1 &form = *f->form;
    form.Edit_Check.SetEnabled(true);
    QWidget *focused = form.Handle()->findChild<QWidget *>(field);
    auto *box = qobject_cast<QComboBox *>(focused);
    QLineEdit *edit = box ? box->lineEdit() : static_cast<QLineEdit *>(focused);
    focused->setFocus();
    QStyleHints *hints = QGuiApplication::styleHints();
    const int normal = hints->cursorFlashTime();
    QVERIFY(normal > 0);

    // A short text blinks; a long one stands still, as each paint measures it all.
    QVERIFY(blinks(edit, normal));
    edit->selectAll();
    edit->insert(QString(1000000, QChar(u'7'))); // as a paste does
    QCOMPARE(hints->cursorFlashTime(), 0);
    QVERIFY(!blinks(edit, normal));

    edit->setText(QStringLiteral("7"));
    QCOMPARE(hints->cursorFlashTime(), normal);
    QVERIFY(blinks(edit, normal));
    edit->setText(QString(longText + 1, QChar(u'7')));
    QCOMPARE(hints->cursorFlashTime(), 0);
    form.ED_Rez.Handle()->setFocus(); // a short field takes the focus
    if (field == QLatin1String("ED_Rez"))
        form.BitBtn2.Handle()->setFocus();
    QCOMPARE(hints->cursorFlashTime(), normal);
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
