// SPDX-License-Identifier: GPL-3.0-or-later
// The component kinds on a small form of their own.
#include "QuietCursor.h"
#include "SmallForm.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleHints>
#include <QTest>

// Drives the label, button, radio group, combo box and check box through both their own methods
// and simulated user input, to pin down which actions raise an event. Each test gets a new form
// from SmallFormFixture, hooks a handler that records what it sees, and compares the record. The
// last test follows the cursor flash time, which is a setting of the whole application, as long
// texts and the focus come and go.
class TestComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test and each data row, so no handler, text or
    // focus from one reaches the next.
    void init() { f = std::make_unique<SmallFormFixture>(); }
    void cleanup() { f.reset(); }

    void labelSizesToCaptionAndKeepsLeftEdge();
    void clickFromCodeRunsWhateverTheState();
    void radioClickFiresOnlyOnAnotherItem();
    void comboChangeFiresOnUserEditsAndPicksOnly();
    void comboClearEmptiesText();
    void checkBoxClickSeesNewState();
    void longTextStopsTheCursorBlinking_data();
    void longTextStopsTheCursorBlinking();

private:
    std::unique_ptr<SmallFormFixture> f;
};

void TestComponents::labelSizesToCaptionAndKeepsLeftEdge()
{
    TLabel &label = f->form->Label;
    // The expected width comes from the label's own font, so the check holds whatever font the
    // system puts in.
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
    TBitBtn &button = f->form->Button;
    button.SetEnabled(false);
    button.OnClick = [&](TObject *) { ++clicks; };
    QTest::mouseClick(button.Handle(), Qt::LeftButton);
    QCOMPARE(clicks, 0); // a disabled button takes no mouse click
    // Click() runs the handler on the disabled button, and again once it is hidden as well: those
    // are the two counted at the end.
    button.Click();
    button.SetVisible(false);
    button.Click();
    QCOMPARE(clicks, 2);
}

void TestComponents::radioClickFiresOnlyOnAnotherItem()
{
    TRadioGroup &group = f->form->Group;
    QList<int> seen;
    // The handler reads ItemIndex() itself, so the list also proves that the index has already
    // moved when the event comes.
    group.OnClick = [&](TObject *) { seen << group.ItemIndex(); };

    f->pick(0); // already selected
    QVERIFY(seen.isEmpty());
    f->pick(1);
    QCOMPARE(seen, QList<int>{1});
    f->pick(1);
    QCOMPARE(seen, QList<int>{1});
    QTest::keyClick(group.Button(1), Qt::Key_Left); // arrows select too
    QCOMPARE(seen, (QList<int>{1, 0}));
    // The two calls need different values: the index is 0 after the arrow key, so setting 1 is a
    // real change, and it still must stay silent.
    group.SetItemIndex(1); // from code: no event
    QCOMPARE(seen, (QList<int>{1, 0}));
    group.SetItemIndex(0);
    QVERIFY(group.Button(0)->isChecked());
    QCOMPARE(group.Items(), (QStringList{QStringLiteral("Умножение"), QStringLiteral("Деление")}));
}

void TestComponents::comboChangeFiresOnUserEditsAndPicksOnly()
{
    TComboBox &box = f->form->Combo;
    auto *qt = static_cast<QComboBox *>(box.Handle());
    QStringList seen;
    box.OnChange = [&](TObject *) { seen << box.Text(); };

    // Setting the text, clearing the list and adding an item from code must all leave OnChange
    // silent.
    box.SetText(QStringLiteral("77"));
    box.ClearItems();
    box.AddItem(QStringLiteral("5"));
    QVERIFY(seen.isEmpty());

    // Emptied first, so that the typed keys give exactly "4" and then "4x", one event for each
    // key.
    box.SetText(QString());
    qt->setFocus();
    QTest::keyClicks(qt, QStringLiteral("4x"));
    QCOMPARE(seen, (QStringList{QStringLiteral("4"), QStringLiteral("4x")}));

    seen.clear();
    box.AddItem(QStringLiteral("30"));
    // The list holds "5" and "30" by now, so index 1 is "30", and the handler must already read
    // the new text.
    qt->setCurrentIndex(1); // what a pick from the list does
    QCOMPARE(seen, QStringList{QStringLiteral("30")});
}

void TestComponents::comboClearEmptiesText()
{
    TComboBox &box = f->form->Combo;
    QCOMPARE(box.Text(), QStringLiteral("9"));
    box.ClearItems();
    QCOMPARE(box.Text(), QString());
    QVERIFY(box.Items().isEmpty());
    box.AddItem(QStringLiteral("10")); // appending to an empty list leaves the text alone
    QCOMPARE(box.Text(), QString());
}

// The state has to change before OnClick runs: the mouse click turns the box on and records true,
// the space key turns it off and records false.
void TestComponents::checkBoxClickSeesNewState()
{
    TCheckBox &box = f->form->Check;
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
            // With a flash time of 1000 ms this looks for a timer of 500 ms. The time is passed
            // in, since the current hint is 0 while blinking is stopped and would match the wrong
            // interval.
            if (timer.interval == flashTime / 2)
                return true;
        }
    }
    return false;
}

} // namespace

void TestComponents::longTextStopsTheCursorBlinking_data()
{
    // The rows hold object names given by the small form, by which the test finds the widget.
    QTest::addColumn<QString>("field");
    QTest::newRow("edit") << "Edit1";
    QTest::newRow("combo box") << "Combo";
    QTest::newRow("another edit") << "Edit2";
}

void TestComponents::longTextStopsTheCursorBlinking()
{
    QFETCH(QString, field);
    TSmallForm &form = *f->form;
    QWidget *focused = form.Handle()->findChild<QWidget *>(field);
    auto *box = qobject_cast<QComboBox *>(focused);
    // A combo box keeps its text in an inner line edit, so the cursor has to be looked for there.
    QLineEdit *edit = box ? box->lineEdit() : static_cast<QLineEdit *>(focused);
    focused->setFocus();
    QStyleHints *hints = QGuiApplication::styleHints();
    // Read before any long text is put in, as this is the value that must come back later.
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
    // One character past longText is already enough to stop the blinking.
    edit->setText(QString(longText + 1, QChar(u'7')));
    QCOMPARE(hints->cursorFlashTime(), 0);
    form.Edit1.Handle()->setFocus(); // a short field takes the focus
    // In the "Edit1" row the line above changes nothing, as that field has the focus already, so
    // the button takes it. The long text stays in the field: losing the focus alone must bring the
    // flash time back.
    if (field == QLatin1String("Edit1"))
        form.Button.Handle()->setFocus();
    QCOMPARE(hints->cursorFlashTime(), normal);
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
