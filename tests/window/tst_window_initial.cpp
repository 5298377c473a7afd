// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

namespace {

// The casts are tried in turn and the first that fits supplies the text: a combo box gives its
// current item, a group box its title. Kinds without a branch, such as QFrame and QProgressBar,
// end in a null QString, which compares equal to the "" in their rows.
QString textOf(QWidget *w)
{
    if (auto *x = qobject_cast<QLabel *>(w))
        return x->text();
    if (auto *x = qobject_cast<QLineEdit *>(w))
        return x->text();
    if (auto *x = qobject_cast<QAbstractButton *>(w))
        return x->text();
    if (auto *x = qobject_cast<QComboBox *>(w))
        return x->currentText();
    if (auto *x = qobject_cast<QGroupBox *>(w))
        return x->title();
    return QString();
}

// The windowed controls in tab order, radio groups by their selected item.
const QStringList tabOrder{QStringLiteral("ED_Rez"), QStringLiteral("BitBtn1"), QStringLiteral("ComboBox1"),
                          QStringLiteral("CheckBox1"), QStringLiteral("ComboBox2"), QStringLiteral("RadioGroup1_2"),
                          QStringLiteral("BitBtn2"), QStringLiteral("bb_start"), QStringLiteral("bb_Stop"),
                          QStringLiteral("Edit_Check"), QStringLiteral("RG2_0")};

} // namespace

class TestWindowInitial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before each test function and before each data row, so component() gets a
    // new form for each of its rows.
    void init() { f = std::make_unique<FormFixture>(); }
    // Releasing the form here keeps two from existing at once: the assignment in init() would
    // build the new one before destroying the old.
    void cleanup() { f.reset(); }

    void component_data();
    void component();
    void everyWidgetIsListed();
    void windowAndState();
    void tabOrderFollowsTheForm();
    void supportLineStaysAtTheBottom();
    void resetsClearBoardAndMarks_data();
    void resetsClearBoardAndMarks();

private:
    std::unique_ptr<FormFixture> f;
};

// Every widget of the form as it first shows: kind, geometry (labels size
// themselves: width and height -1), text, font size in pixels, bold, enabled,
// shown, and the text colour the form gives (none: the system's).
struct ComponentRow
{
    // Owns its bytes, because the column loop in componentRows() builds names in temporaries; kind
    // can stay a bare pointer since its values are literals.
    QByteArray name;
    const char *kind;
    QRect geometry;
    QString text;
    int fontPx;
    bool bold;
    bool enabled;
    bool visible;
    QColor colour;
};

// Serves both component_data() and everyWidgetIsListed(), so a widget added to the form needs a
// row here and a new count there. The rows come to 24 fixed ones, 18 columns of 3 labels and 4
// closing ones: 82.
static QList<ComponentRow> componentRows()
{
    QList<ComponentRow> rows;
    // The defaults describe the common case: not bold, enabled, shown, and an invalid QColor,
    // which component() takes as the system's colour.
    const auto row = [&](const char *name, const char *kind, QRect geometry, const QString &text, int px,
                         bool bold = false, bool enabled = true, bool visible = true, QColor colour = {}) {
        rows.append({name, kind, geometry, text, px, bold, enabled, visible, colour});
    };
    // A label is enabled and shown, and its size of -1 by -1 makes component() compare it with the
    // size hint instead of fixed numbers.
    const auto label = [&](const char *name, int x, int y, const QString &text, int px, bool bold = false,
                           QColor colour = {}) {
        row(name, "QLabel", QRect(x, y, -1, -1), text, px, bold, true, true, colour);
    };
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    const QColor black(0, 0, 0);
    label("Lb1", 32, 24, "2", 133);
    label("Label2", 186, 24, "x", 133);
    label("Lb2", 258, 24, "2", 133);
    label("Label4", 420, 24, "=", 133);
    row("ED_Rez", "QLineEdit", QRect(523, 24, 350, 168), "4", 133);
    row("BitBtn1", "QPushButton", QRect(200, 198, 426, 89), "Проверка", 64);
    label("Label13", 32, 198, "Диапазон проверки", 15, true);
    label("Label14", 32, 222, "от", 15, true);
    label("Label15", 121, 222, "до", 15, true);
    row("ComboBox1", "QComboBox", QRect(32, 246, 73, 33), "2", 21);
    row("ComboBox2", "QComboBox", QRect(121, 246, 73, 33), "9", 21);
    row("Panel_Yes", "QFrame", QRect(632, 198, 241, 41), "", 11);
    row("Panel_NO", "QFrame", QRect(632, 245, 241, 41), "", 11);
    label("Label1", 32, 321, "Правильных ответов:", 16, true, green);
    label("Label3", 32, 350, "Не правильных ответов:", 16, true, red);
    row("CheckBox1", "QCheckBox", QRect(32, 393, 121, 17), "Включить проверку", 11);
    // The two flags at the end are bold and enabled, so this group is shown but disabled, as are
    // both buttons and the edit below.
    row("RadioGroup1", "QGroupBox", QRect(159, 383, 147, 33), "Уровень сложности", 11, false, false);
    row("bb_start", "QPushButton", QRect(312, 392, 75, 52), "СТАРТ", 11, false, false);
    // Shares its left edge and most of its area with bb_start, and neither is hidden;
    // windowAndState() checks which one is on top.
    row("bb_Stop", "QPushButton", QRect(312, 391, 75, 61), "СТОП", 11, false, false);
    label("Label17", 32, 434, "Ограничение", 11);
    row("Edit_Check", "QLineEdit", QRect(159, 431, 147, 21), "", 11, false, false);
    row("ProgressBar1", "QProgressBar", QRect(410, 399, 343, 17), "", 11);
    row("RG2", "QGroupBox", QRect(410, 422, 343, 30), "", 11);
    row("BitBtn2", "QPushButton", QRect(782, 375, 102, 47), "Сброс", 11);

    // Left edges for columns 2 to 19, read at column - 2. The step is 30 except around 497, which
    // is 27 after 470 and 33 before 530, so a formula would not do.
    const int lefts[] = {260, 290, 320, 350, 380, 410, 440, 470, 497, 530, 560, 590, 620, 650, 680, 710, 740, 770};
    for (int column = 2; column <= 19; ++column) {
        // Columns 15, 17, 18 and 19 sit one pixel higher than the rest, in all three rows of
        // labels.
        const bool high = column == 15 || column >= 17;
        const int x = lefts[column - 2];
        // Columns 2 to 9 show their own number, later ones go up in tens: column 10 shows 10,
        // column 12 shows 30 and column 19 shows 100.
        const QString header = QString::number(column <= 9 ? column : (column - 9) * 10);
        // Column 2 is Label5 and column 9 is Label12; column 10 goes on at Label18 and column 19
        // ends at Label27. The names jumped over, Label13 to Label17, have rows of their own.
        const QByteArray headerName = "Label" + QByteArray::number(column <= 9 ? column + 3 : column + 8);
        label(headerName.constData(), x, high ? 292 : 293, header, 16, true, black);
        // The temporary name lives until the end of the statement, by which time row() has copied
        // it into the list.
        label(("Lb_Yes" + QByteArray::number(column)).constData(), x, high ? 320 : 321, "0", 16, true, green);
        // Column 10 is one pixel higher in this row only.
        label(("Lb_no" + QByteArray::number(column)).constData(), x, high || column == 10 ? 349 : 350, "0", 16, true,
              red);
    }
    label("Label16", 810, 292, "Итого", 16, true, black);
    label("LB_Yes_Sum", 815, 321, "0", 16, true, green);
    label("LB_No_Sum", 815, 350, "0", 16, true, red);
    label("Label28", 0, 472 - 11, "Техническая поддержка:  https://zarvendi.example.org ", 11);
    return rows;
}

// The columns must be declared in the order and with the types in which the rows are streamed, or
// QTest stops at the mismatch.
void TestWindowInitial::component_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPx");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QColor>("colour");
    // The widget's name becomes the row's tag, which component() reads back to find the widget.
    for (const ComponentRow &r : componentRows())
        QTest::newRow(r.name.constData()) << QString::fromLatin1(r.kind) << r.geometry << r.text << r.fontPx << r.bold
                                          << r.enabled << r.visible << r.colour;
}

void TestWindowInitial::component()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, fontPx);
    QFETCH(bool, bold);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(QColor, colour);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto *w = f->form->Handle()->findChild<QWidget *>(name);
    // Leaves the test on a missing widget, before the checks below would use a null pointer.
    QVERIFY(w);
    // Compares the exact class name, so a subclass with its own meta-object fails where a cast
    // would pass.
    QCOMPARE(w->metaObject()->className(), kind.toLatin1());
    QCOMPARE(w->pos(), geometry.topLeft());
    // Label28 is exempt from the size hint because it is stretched across the window, which
    // supportLineStaysAtTheBottom() checks.
    if (geometry.width() >= 0)
        QCOMPARE(w->size(), geometry.size());
    else if (name != QLatin1String("Label28"))
        QCOMPARE(w->size(), w->sizeHint());
    QCOMPARE(textOf(w), text);
    QCOMPARE(w->font().pixelSize(), fontPx);
    QCOMPARE(w->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->isEnabled(), enabled);
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents;
    // isVisible() would depend on them too.
    QCOMPARE(!w->isHidden(), visible);
    const QPalette::ColorGroup group = w->palette().currentColorGroup(); // a disabled one greys
    // The default palette for this kind of widget, read in the same colour group, so that a
    // disabled widget is compared with the system's disabled colour.
    const QColor system = QApplication::palette(w).color(group, QPalette::WindowText);
    QCOMPARE(w->palette().color(group, QPalette::WindowText), colour.isValid() ? colour : system);
}

// The converse of component(), which proves that each row has a widget: here each widget must have
// a row.
void TestWindowInitial::everyWidgetIsListed()
{
    // 82 widgets and the timer: the form holds nothing else of its own.
    QSet<QString> listed;
    for (const ComponentRow &r : componentRows())
        listed << QString::fromLatin1(r.name);
    QStringList unlisted;
    int widgets = 0;
    // Direct children only: the radio buttons inside a group and the edit inside a combo box are
    // parts of a listed widget.
    for (QWidget *w : f->form->Handle()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The screen reader's announcements: nothing to see or to reach.
        if (w->objectName() == QLatin1String("Announcement")) {
            QCOMPARE(w->size(), QSize(0, 0));
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
            continue;
        }
        ++widgets;
        if (!listed.contains(w->objectName()))
            unlisted << w->objectName();
    }
    QCOMPARE(unlisted, QStringList());
    // The count catches what the names cannot: a second widget under a listed name leaves the list
    // of unlisted ones empty.
    QCOMPARE(widgets, 82);
}

void TestWindowInitial::windowAndState()
{
    TForm1 &form = *f->form;
    QCOMPARE(form.Caption(), QStringLiteral("Изучение таблицы умножения и деления v.4 "));
    QCOMPARE(form.ClientWidth(), 892);
    QCOMPARE(form.ClientHeight(), 472);
    QCOMPARE(form.Handle()->font().pixelSize(), 11);
    QCOMPARE(form.Panel_Yes.Color(), clGreen);
    QCOMPARE(form.Panel_NO.Color(), clRed);
    // Color() is the control's own property; the palette shows that the colour reached the Qt
    // widget as well.
    QCOMPARE(form.Panel_Yes.Handle()->palette().color(QPalette::Window), QColor(0, 128, 0));
    QCOMPARE(form.Panel_NO.Handle()->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(form.ComboBox1.Items().size(), 17);
    QCOMPARE(form.ComboBox2.Items().size(), 18);
    QCOMPARE(form.ComboBox2.Items().last(), QStringLiteral("100"));
    for (TComboBox *box : {&form.ComboBox1, &form.ComboBox2}) {
        auto *qt = static_cast<QComboBox *>(box->Handle());
        QCOMPARE(qt->maxVisibleItems(), 8);
        QCOMPARE(qt->view()->sizeHintForRow(0), 25);
        QCOMPARE(qt->insertPolicy(), QComboBox::NoInsert);
    }
    // Index 2 is the third item, "3", and the same button stands in tabOrder as RadioGroup1_2.
    QCOMPARE(form.RadioGroup1.ItemIndex(), 2);
    QCOMPARE(form.RadioGroup1.Items(), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(form.RG2.ItemIndex(), 0);
    QVERIFY(!form.CheckBox1.Checked());
    QCOMPARE(form.ProgressBar1.Position(), 0);
    QCOMPARE(form.ProgressBar1.Max(), 40);
    // The timer runs from the start at the pace of the level shown chosen.
    QCOMPARE(form.Timer1.Interval(), levelIntervals.at(size_t(form.RadioGroup1.ItemIndex())));
    QVERIFY(form.Timer1.Handle()->isActive());
    QCOMPARE(form.Timer1.Handle()->interval(), form.Timer1.Interval());

    // bb_Stop lies over bb_start.
    QWidget *parent = form.Handle();
    // Qt keeps sibling widgets in children() in stacking order, so a later index means nearer the
    // top.
    const QList<QObject *> stack = parent->children();
    QVERIFY(stack.indexOf(form.bb_Stop.Handle()) > stack.indexOf(form.bb_start.Handle()));

    // Focus and selection as the window first shows.
    auto *rez = static_cast<QLineEdit *>(form.ED_Rez.Handle());
    QCOMPARE(parent->focusWidget(), rez);
    // The whole answer is selected, so the first key typed replaces it.
    QCOMPARE(rez->selectedText(), QStringLiteral("4"));

    QCOMPARE(Tick, 1);
    QCOMPARE(Tick_Interval, form.Timer1.Interval());
}

void TestWindowInitial::tabOrderFollowsTheForm()
{
    // Real Tab presses, with everything enabled so that nothing is skipped.
    for (TControl *c : std::initializer_list<TControl *>{&f->form->RadioGroup1, &f->form->bb_start,
                                                          &f->form->bb_Stop, &f->form->Edit_Check})
        c->SetEnabled(true);
    f->form->ED_Rez.SetFocus();
    QStringList order;
    // The name is noted before Tab is pressed, so eleven presses note eleven controls and the last
    // one must wrap round to ED_Rez.
    for (int i = 0; i < tabOrder.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->objectName().isEmpty()) // a combo box's own edit
            focus = focus->parentWidget();
        order << (focus ? focus->objectName() : QString());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Joined into one string so that a failure prints both orders in full.
    QCOMPARE(order.join(' '), tabOrder.join(' '));
    QCOMPARE(QApplication::focusWidget(), f->form->ED_Rez.Handle()); // and back
}

void TestWindowInitial::supportLineStaysAtTheBottom()
{
    QWidget *window = f->form->Handle();
    TLabel &support = f->form->Label28;
    window->resize(1000, 600);
    QCOMPARE(support.Top() + support.Height(), 600);
    QCOMPARE(support.Left(), 0);
    QCOMPARE(support.Width(), 1000);
    // 782 is the left edge this button has in componentRows(), before the resize.
    QCOMPARE(f->form->BitBtn2.Left(), 782); // nothing else moves
    QVERIFY(static_cast<QLabel *>(support.Handle())->alignment() & Qt::AlignRight);
}

void TestWindowInitial::resetsClearBoardAndMarks_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("reset-button") << true;
    QTest::newRow("form-create") << false;
}

// Puts values other than the starting ones into labels and globals, resets by one of two ways,
// then checks both what was cleared and what was left alone.
void TestWindowInitial::resetsClearBoardAndMarks()
{
    QFETCH(bool, byButton);
    TForm1 &form = *f->form;
    form.Lb_Yes12.SetCaption(QStringLiteral("30"));
    form.LB_No_Sum.SetCaption(QStringLiteral("5"));
    Count_Yes[10] = 30;
    Count_No[3] = 5;
    Massiv[7][3] = 1;
    Massiv[98][7] = 1;
    // 17 differs from the starting value of 1, so the last check can tell a restarted Tick from an
    // untouched one.
    Tick = 17;
    Limit = 4;
    form.Lb1.SetCaption(QStringLiteral("7"));

    if (byButton)
        QTest::mouseClick(form.BitBtn2.Handle(), Qt::LeftButton);
    else
        form.DoCreate();

    for (int column = 2; column <= 19; ++column) {
        QCOMPARE(form.yesLabel(column).Caption(), QStringLiteral("0"));
        QCOMPARE(form.noLabel(column).Caption(), QStringLiteral("0"));
    }
    QCOMPARE(form.LB_Yes_Sum.Caption(), QStringLiteral("0"));
    QCOMPARE(form.LB_No_Sum.Caption(), QStringLiteral("0"));
    QCOMPARE(SumInt(Count_Yes) + SumInt(Count_No), 0);
    QCOMPARE(marks(), 0);
    QCOMPARE(form.Lb1.Caption(), QStringLiteral("7")); // the question stays
    QCOMPARE(Limit, 4);                                // neither touches the limit
    // Only the creation step starts Tick again; the button leaves it at 17.
    QCOMPARE(Tick, byButton ? 17 : 1);
}

// Supplies main() with the application object that widgets need. The .moc include below must stay,
// as the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWindowInitial)
#include "tst_window_initial.moc"
