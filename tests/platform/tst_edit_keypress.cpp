// SPDX-License-Identifier: GPL-3.0-or-later
// TEdit and its key handler, on a small form of their own.
#include "SmallForm.h"

#include <QLineEdit>
#include <QTest>

#include <vector>

// Sends key events to the QLineEdit under a TEdit and watches what OnKeyPress receives and what
// ends up in the text. The handler runs first and gets the key by reference; the edit then acts on
// what the handler left, unless it zeroed the key or threw. An error thrown there lands in the
// fixture's list instead of a box. The last tests turn to text length and to SetFocus().
class TestEditKeyPress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<SmallFormFixture>(); }
    void cleanup() { f.reset(); }

    void handlerSeesEveryKeyBeforeTheEdit();
    void keyWithoutTextCountsByItsCode_data();
    void keyWithoutTextCountsByItsCode();
    void zeroedKeyIsSwallowedChangedKeyIsTyped();
    void errorInHandlerStopsTheKey();
    void textHasNoLengthLimit();
    void focusFromCodeSelectsAll();
    void focusOnDisabledOrHiddenEditFails_data();
    void focusOnDisabledOrHiddenEditFails();

private:
    // Asked for anew at each call, as init() builds another form for each test. The cast holds
    // because the small form creates Edit1 as a QLineEdit.
    QLineEdit *rez() const { return static_cast<QLineEdit *>(f->form->Edit1.Handle()); }
    std::unique_ptr<SmallFormFixture> f;
};

void TestEditKeyPress::handlerSeesEveryKeyBeforeTheEdit()
{
    std::vector<std::pair<char16_t, QString>> seen;
    f->form->Edit1.OnKeyPress = [&](TObject *Sender, char16_t &Key) {
        QCOMPARE(Sender, &f->form->Edit1);
        // The text is stored along with the key to prove the order: it must still lack the
        // character being typed.
        seen.emplace_back(Key, rez()->text());
    };
    f->form->Edit1.SetText(QString());
    QTest::keyClick(rez(), Qt::Key_1);
    // The Cyrillic letter is sent as text with an unknown key code, so the handler can only get it
    // from the text.
    QTest::sendKeyEvent(QTest::Click, rez(), Qt::Key_unknown, QStringLiteral("я"), Qt::NoModifier);
    QTest::keyClick(rez(), Qt::Key_Return);
    QTest::keyClick(rez(), Qt::Key_Escape);
    QTest::keyClick(rez(), Qt::Key_Backspace);

    // Enter, Esc and Backspace arrive as 13, 27 and 8. Backspace still sees both characters, and
    // the edit removes the second one afterwards.
    const std::vector<std::pair<char16_t, QString>> expected{
        {u'1', QString()}, {u'я', QStringLiteral("1")}, {13, QStringLiteral("1я")}, {27, QStringLiteral("1я")},
        {8, QStringLiteral("1я")}};
    QCOMPARE(seen, expected);
    QCOMPARE(rez()->text(), QStringLiteral("1")); // every key went on to the edit
}

// The browser's platform sends Enter and Esc with no text at all.
void TestEditKeyPress::keyWithoutTextCountsByItsCode_data()
{
    QTest::addColumn<bool>("secondEdit");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("seen");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("Enter, Edit1") << false << int(Qt::Key_Return) << 13 << QStringLiteral("12");
    QTest::newRow("keypad Enter, Edit1") << false << int(Qt::Key_Enter) << 13 << QStringLiteral("12");
    QTest::newRow("Esc, Edit1") << false << int(Qt::Key_Escape) << 27 << QStringLiteral("12");
    QTest::newRow("Backspace, Edit1") << false << int(Qt::Key_Backspace) << 8 << QStringLiteral("1");
    QTest::newRow("Enter, Edit2") << true << int(Qt::Key_Return) << 13 << QStringLiteral("12");
    QTest::newRow("Esc, Edit2") << true << int(Qt::Key_Escape) << 27 << QStringLiteral("12");
}

void TestEditKeyPress::keyWithoutTextCountsByItsCode()
{
    QFETCH(bool, secondEdit);
    QFETCH(int, key);
    QFETCH(int, seen);
    QFETCH(QString, textAfter);
    TEdit &edit = secondEdit ? f->form->Edit2 : f->form->Edit1;
    std::vector<int> keys;
    edit.OnKeyPress = [&](TObject *, char16_t &Key) { keys.push_back(Key); };
    edit.SetText(QStringLiteral("12"));
    auto *qt = static_cast<QLineEdit *>(edit.Handle());
    qt->setFocus();
    // Puts the cursor behind "12" with nothing selected, so that Backspace takes just the 2.
    qt->end(false);
    // Sent with an explicit empty text, since keyClick() would fill in a character for these keys.
    QTest::sendKeyEvent(QTest::Click, qt, Qt::Key(key), QString(), Qt::NoModifier);
    // Comparing the whole list also catches a key reported twice.
    QCOMPARE(keys, std::vector<int>{seen});
    QCOMPARE(qt->text(), textAfter); // the edit still does its own part
}

void TestEditKeyPress::zeroedKeyIsSwallowedChangedKeyIsTyped()
{
    f->form->Edit1.OnKeyPress = [](TObject *, char16_t &Key) {
        if (Key == u'x')
            Key = 0;
        else if (Key == u'a')
            Key = u'b';
    };
    f->form->Edit1.SetText(QString());
    // The x is zeroed and never reaches the edit, and the a goes in as b, so "1x2a" leaves "12b".
    QTest::keyClicks(rez(), QStringLiteral("1x2a"));
    QCOMPARE(rez()->text(), QStringLiteral("12b"));
}

void TestEditKeyPress::errorInHandlerStopsTheKey()
{
    f->form->Edit1.OnKeyPress = [](TObject *, char16_t &Key) {
        if (Key == u'!')
            throw Exception(QStringLiteral("no"));
    };
    f->form->Edit1.SetText(QString());
    // Only the key whose handler threw is lost: the 2 after it is typed as usual. The exception
    // must not escape into Qt's event loop; its text "no" is recorded with a full stop added.
    QTest::keyClicks(rez(), QStringLiteral("1!2"));
    QCOMPARE(rez()->text(), QStringLiteral("12"));
    QCOMPARE(f->errors, QStringList{QStringLiteral("no.")});
}

void TestEditKeyPress::textHasNoLengthLimit()
{
    // 1 << 20 is 1048576 characters, far past the 32767 at which a QLineEdit cuts its text by
    // default.
    const QString megabyte(1 << 20, QChar(u'7'));
    f->form->Edit1.SetText(megabyte);
    QCOMPARE(f->form->Edit1.Text().size(), megabyte.size());
    f->form->Combo.SetText(megabyte);
    QCOMPARE(f->form->Combo.Text().size(), megabyte.size());
}

void TestEditKeyPress::focusFromCodeSelectsAll()
{
    f->form->Edit1.SetText(QStringLiteral("123"));
    // The focus is moved away and the selection dropped first, so what is selected at the end can
    // only come from SetFocus().
    f->form->Button.Handle()->setFocus();
    rez()->deselect();
    f->form->Edit1.SetFocus();
    QCOMPARE(QApplication::focusWidget(), rez());
    QCOMPARE(rez()->selectedText(), QStringLiteral("123"));
}

void TestEditKeyPress::focusOnDisabledOrHiddenEditFails_data()
{
    QTest::addColumn<bool>("disable");
    QTest::newRow("disabled") << true;
    QTest::newRow("hidden") << false;
}

void TestEditKeyPress::focusOnDisabledOrHiddenEditFails()
{
    QFETCH(bool, disable);
    TEdit &edit = f->form->Edit1;
    // Either state alone must be refused, with the same message for both.
    if (disable)
        edit.SetEnabled(false);
    else
        edit.SetVisible(false);
    try {
        edit.SetFocus();
        QFAIL("no error");
    } catch (const EInvalidOperation &e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot focus a disabled or invisible window"));
    }
}

// The form is made of real widgets, so a full QApplication is needed.
QTEST_MAIN(TestEditKeyPress)
#include "tst_edit_keypress.moc"
