// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"
#include "Start.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <stdexcept>

class TestDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapingErrorIsShownAndProgramGoesOn_data();
    void escapingErrorIsShownAndProgramGoesOn();
    void realBoxIsCriticalWithOneOk_data() { boxKinds(); }
    void realBoxIsCriticalWithOneOk();
    void boxTakesTheTitleThatStartUpGives();
    void timerTicksWhileBoxIsOpen();
    void hugeMessageBoxOpensAtOnce();
    void boxWithoutLoopOpensAndReturns();
    void errorsUnderAnOpenBoxOpenNoFurtherBox_data() { boxKinds(); }
    void errorsUnderAnOpenBoxOpenNoFurtherBox();
    void timeOutsWithUnsoundRangeOpenOneBox_data() { boxKinds(); }
    void timeOutsWithUnsoundRangeOpenOneBox();

private:
    // The box with a loop of its own (the desktop's) and the one that opens
    // and returns (the browser's) must behave alike.
    static void boxKinds()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("own loop") << true;
        QTest::newRow("opens and returns") << false;
    }
};

namespace {

// Unlike both the title the program's start-up gives and the window's
// caption: a box showing either of them instead shows here.
const QString runTitle = QStringLiteral("The title of this run");

// Chooses how the real box waits, for one test.
class BoxNesting
{
public:
    explicit BoxNesting(bool nested) : m_old(setErrorBoxNested(nested)) {}
    ~BoxNesting() { setErrorBoxNested(m_old); }

private:
    bool m_old;
};

// Counts the error boxes on screen as the event loop turns, also inside the
// loops the boxes run themselves.
class BoxWatch
{
public:
    BoxWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, qApp, [this] {
            const int open = int(boxes().size());
            most = std::max(most, open);
            if (open > 0 && closeWhen && closeWhen()) {
                for (QMessageBox *box : boxes())
                    box->close();
                ++closed;
            }
        });
        m_poll.start(5);
    }
    static QList<QMessageBox *> boxes()
    {
        QList<QMessageBox *> open;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                open << box;
        }
        return open;
    }

    int most = 0;
    int closed = 0;
    std::function<bool()> closeWhen; // asked while a box is open

private:
    QTimer m_poll;
};

// Boxes closed before their window goes, also when a check fails: a box
// gone with its window unclosed would keep the next tests' errors unshown.
auto closeBoxesAtTheEnd()
{
    return qScopeGuard([] {
        for (QMessageBox *box : BoxWatch::boxes())
            box->close();
    });
}

} // namespace

void TestDispatch::escapingErrorIsShownAndProgramGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("convert-error") << 0 << "''abc'' is not a valid integer value.";
    QTest::newRow("overflow") << 1 << "Integer overflow.";
    QTest::newRow("std-exception") << 2 << "bad thing.";
    QTest::newRow("anything-else") << 3 << "Unknown error.";
}

void TestDispatch::escapingErrorIsShownAndProgramGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    FormFixture f;
    int runs = 0;
    f.form->BitBtn2.OnClick = [&](TObject *) {
        ++runs;
        f.form->Lb1.SetCaption(QStringLiteral("7")); // reached before the error: stays
        switch (kind) {
        case 0: StrToInt(QStringLiteral("abc")); break;
        case 1: throw EIntOverflow(QStringLiteral("Integer overflow"));
        case 2: throw std::runtime_error("bad thing");
        default: throw 42;
        }
        f.form->Lb2.SetCaption(QStringLiteral("9")); // never reached
    };

    QTest::mouseClick(f.form->BitBtn2.Handle(), Qt::LeftButton);
    QCOMPARE(f.errors, QStringList{shown});
    QCOMPARE(f.form->Lb1.Caption(), QStringLiteral("7"));
    QCOMPARE(f.form->Lb2.Caption(), QStringLiteral("2"));

    // The program goes on: the same button works again.
    f.form->BitBtn2.Click();
    QCOMPARE(runs, 2);
    QCOMPARE(f.errors.size(), 2);
}

// Either kind: a critical box over the window, titled as the run, with the
// error's text and one OK.
void TestDispatch::realBoxIsCriticalWithOneOk()
{
    QFETCH(bool, nested);
    FormFixture f;
    const auto closing = closeBoxesAtTheEnd();
    Application.SetTitle(runTitle);
    setErrorBox({});
    const BoxNesting nesting(nested);
    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        qsizetype buttons = 0;
        bool modal = false;
        QWidget *parent = nullptr;
    } seen;
    const auto look = [&] {
        QMessageBox *box = BoxWatch::boxes().value(0);
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->isModal(),
                box->parentWidget()};
        box->button(QMessageBox::Ok)->click();
    };
    if (nested)
        QTimer::singleShot(0, qApp, look); // inside the box's own loop
    const bool completed = dispatchEvent([] { throw EIntOverflow(QStringLiteral("Integer overflow")); });
    if (!nested)
        look(); // the box stays open after the handler returns
    QVERIFY(!completed);
    QCOMPARE(seen.caption, runTitle);
    QCOMPARE(seen.text, QStringLiteral("Integer overflow."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, f.form->Handle());
    QVERIFY(BoxWatch::boxes().isEmpty());
}

void TestDispatch::boxTakesTheTitleThatStartUpGives()
{
    // No title set here: the one the program's start-up gives.
    Application.SetTitle(QString());
    QStringList captions;
    const ErrorBox old = setErrorBox([&](const QString &caption, const QString &) { captions << caption; });
    startApplication();
    QVERIFY(Form1);
    Form1->ComboBox2.SetText(QStringLiteral("abc"));
    Form1->BitBtn1.Click();
    Application.Terminate();
    Form1 = nullptr;
    setErrorBox(old);
    QCOMPARE(captions, QStringList{QStringLiteral("Zarvendi")});
}

void TestDispatch::timerTicksWhileBoxIsOpen()
{
    Application.SetTitle(QStringLiteral("Zarvendi"));
    // The timer closes the box itself once it has ticked three times under it.
    TTimer timer("timer", 5);
    int ticks = 0;
    int ticksWhenOpened = -1;
    timer.OnTimer = [&](TObject *) {
        ++ticks;
        if (ticksWhenOpened >= 0 && ticks >= ticksWhenOpened + 3 && QApplication::activeModalWidget())
            QApplication::activeModalWidget()->close();
    };
    QTimer::singleShot(0, qApp, [&] { ticksWhenOpened = ticks; });
    dispatchEvent([] { throw Exception(QStringLiteral("x")); });
    QVERIFY(ticksWhenOpened >= 0);
    QVERIFY(ticks >= ticksWhenOpened + 3);
}

void TestDispatch::hugeMessageBoxOpensAtOnce()
{
    // A megabyte pasted into a range box comes back quoted in the message.
    const QString text = QString(1 << 20, QChar(u'7')) + QStringLiteral("x");
    QString shown;
    QRect boxFrame;
    QRect screen;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->text().remove(QChar(u'\u200B')); // where the run may wrap
        boxFrame = box->frameGeometry();
        screen = box->screen()->availableGeometry();
        box->close();
    });
    dispatchEvent([&] { StrToInt(text); });
    QVERIFY2(screen.contains(boxFrame), qPrintable(QStringLiteral("box %1 wide on a screen %2 wide")
                                                        .arg(boxFrame.width()).arg(screen.width())));
    QVERIFY(shown.startsWith(QStringLiteral("''777")));
    QVERIFY(shown.endsWith(QStringLiteral("77x'' is not a valid integer value.")));
    QVERIFY(shown.size() < 1000); // laying out the whole megabyte froze the box for seconds
}

void TestDispatch::boxWithoutLoopOpensAndReturns()
{
    FormFixture f;
    const auto closing = closeBoxesAtTheEnd();
    Application.SetTitle(runTitle);
    setErrorBox({});
    const BoxNesting nesting(false);
    TTimer timer("timer", 5);
    int ticks = 0;
    timer.OnTimer = [&](TObject *) { ++ticks; };

    // The handler returns with the box open, and ticks go on under it.
    QVERIFY(!dispatchEvent([] { throw EIntOverflow(QStringLiteral("Integer overflow")); }));
    QCOMPARE(BoxWatch::boxes().size(), 1);
    QMessageBox *box = BoxWatch::boxes().front();
    const int ticksWhenOpened = ticks;
    QTRY_VERIFY(ticks >= ticksWhenOpened + 3);

    // OK closes it; the next error has a box again.
    box->button(QMessageBox::Ok)->click();
    QVERIFY(BoxWatch::boxes().isEmpty());
    QVERIFY(!dispatchEvent([] { throw Exception(QStringLiteral("again")); }));
    QCOMPARE(BoxWatch::boxes().size(), 1);
    QCOMPARE(BoxWatch::boxes().front()->text(), QStringLiteral("again."));
    BoxWatch::boxes().front()->close();
    QVERIFY(BoxWatch::boxes().isEmpty());
}

void TestDispatch::errorsUnderAnOpenBoxOpenNoFurtherBox()
{
    QFETCH(bool, nested);
    const BoxNesting nesting(nested);
    // A timer whose every tick restarts it and fails, as a time-out with a
    // refused check did: the first failure's box stays open while a dozen
    // more ticks fail under it. (Qt never re-enters a timer that has not
    // been restarted.)
    TTimer timer("timer", 5);
    int ticks = 0;
    timer.OnTimer = [&](TObject *) {
        ++ticks;
        timer.SetInterval(0);
        timer.SetInterval(5);
        throw Exception(QStringLiteral("again"));
    };
    BoxWatch watch;
    watch.closeWhen = [&] {
        if (ticks < 12)
            return false;
        timer.SetInterval(0);
        return true;
    };
    QTRY_COMPARE(watch.closed, 1);
    QCOMPARE(watch.most, 1);
    QVERIFY(ticks >= 12);
}

void TestDispatch::timeOutsWithUnsoundRangeOpenOneBox()
{
    // Range 50..10 refuses the time-out's check. The test ends before the
    // real box opens, so no time-out can come while it is open; what comes
    // after it is tst_countdown's.
    QFETCH(bool, nested);
    const BoxNesting nesting(nested);
    FormFixture f;
    setErrorBox({});
    f.click(f.form->CheckBox1);
    f.form->ComboBox1.SetText(QStringLiteral("50"));
    f.form->ComboBox2.SetText(QStringLiteral("10"));
    f.form->bb_start.Click();
    QTimer *timer = f.form->Timer1.Handle();
    QVERIFY(timer->isActive());

    // Looks once the box is open: inside its own loop, or once the time-out returns.
    qsizetype boxesOpen = -1;
    bool tickingUnderTheBox = true;
    bool looked = false;
    QTimer::singleShot(0, qApp, [&] {
        boxesOpen = BoxWatch::boxes().size();
        tickingUnderTheBox = timer->isActive();
        for (QMessageBox *box : BoxWatch::boxes())
            box->close();
        looked = true;
    });
    f.tick(41);
    QTRY_VERIFY(looked);
    QCOMPARE(boxesOpen, 1);
    QVERIFY(!tickingUnderTheBox);
    QVERIFY(BoxWatch::boxes().isEmpty());
    QVERIFY(f.form->bb_start.Visible());
    QCOMPARE(f.form->ComboBox1.Text(), QStringLiteral("50"));
}

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
