// SPDX-License-Identifier: GPL-3.0-or-later
#include "Forms.h"

#include "Accessibility.h"
#include "Hooks.h"
#include "TLabel.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>


TApplication Application;

namespace {

// The form is laid out in pixels at 96 dpi, so its point sizes are turned
// into the pixel sizes they stand for there; scaling is left to Qt's
// device pixel ratio.
void pointSizesToPixels(QWidget *widget)
{
    const auto apply = [](QWidget *w) {
        if (!w->testAttribute(Qt::WA_SetFont) || w->font().pointSizeF() <= 0)
            return;
        QFont font = w->font();
        font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        w->setFont(font);
    };
    apply(widget);
    for (QWidget *child : widget->findChildren<QWidget *>())
        apply(child);
}

} // namespace

void loadDesignFonts()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        if (QFile::exists(QLatin1StringView(file)))
            QFontDatabase::addApplicationFont(QLatin1StringView(file));
    }
}

TForm::TForm(TDesign buildWidgets)
    : m_widget(std::make_unique<QWidget>())
{
    loadDesignFonts();
    prepareAccessibility();
    buildWidgets(m_widget.get());
    pointSizesToPixels(m_widget.get());
    setObjectName(m_widget->objectName());
    exposeToScreenReaders(m_widget.get());
    m_widget->installEventFilter(this);
}

TForm::~TForm() = default;

QString TForm::Caption() const { return m_widget->windowTitle(); }
void TForm::SetCaption(const QString &value) { m_widget->setWindowTitle(value); }
int TForm::ClientWidth() const { return m_widget->width(); }
int TForm::ClientHeight() const { return m_widget->height(); }

void TForm::DoCreate()
{
    if (OnCreate)
        dispatchEvent([this] { OnCreate(this); });
}

void TForm::Show(Qt::WindowState state)
{
    m_widget->setWindowState(state);
    m_widget->show();
    for (QWidget *w = m_widget->nextInFocusChain(); w != m_widget.get(); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            w->setFocus(Qt::TabFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->selectAll();
            break;
        }
    }
}

void TForm::AlignBottom(TLabel *label)
{
    label->AutoSize = false;
    m_bottomAligned.push_back(label);
    layOutAligned();
}

void TForm::layOutAligned()
{
    for (TLabel *label : m_bottomAligned) {
        QWidget *w = label->Handle();
        w->setGeometry(0, m_widget->height() - w->height(), m_widget->width(), w->height());
    }
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget.get() && event->type() == QEvent::Resize)
        layOutAligned();
    return false;
}

TApplication::~TApplication()
{
    // Forms still alive at exit outlived the Qt application and its widgets
    // with it; the process is ending, so they are let go.
    if (!QCoreApplication::instance()) {
        for (auto &form : m_forms)
            (void)form.release();
    }
}

int TApplication::Run()
{
    TForm *main = MainForm();
    if (!main)
        return 0;
    main->Show(prepareMainWindow());
    QApplication::exec();
    Terminate();
    return 0;
}

void TApplication::Terminate()
{
    m_forms.clear();
}

TControl::TControl(TForm *owner, const char *name)
    : m_owner(owner)
    , m_widget(owner->Handle()->findChild<QWidget *>(QLatin1StringView(name)))
{
    // A name missing from the form description is a build fault, not a user error.
    if (!m_widget)
        qFatal("The form has no widget named %s", name);
    setObjectName(QLatin1StringView(name));
}

// The error box, beside the application whose title it bears.

namespace {

// Laying out a message of a megabyte (a pasted text quoted back) freezes the
// box for seconds; beyond a screenful its middle is left out.
// A run with no break in it (a pasted number) would stretch the box past
// the screen's edge; a zero-width space every so often lets it wrap there.
QString shownText(const QString &text)
{
    constexpr qsizetype head = 600;
    constexpr qsizetype tail = 200;
    constexpr int longestRun = 40;
    const QString kept = text.size() <= head + tail + 1 ? text : text.left(head) + QChar(u'…') + text.right(tail);
    QString shown;
    shown.reserve(kept.size() + kept.size() / longestRun);
    int run = 0;
    for (QChar c : kept) {
        shown += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run == longestRun) {
            shown += QChar(u'\u200B');
            run = 0;
        }
    }
    return shown;
}

bool nestedBox = errorBoxRunsOwnLoop();

// The box runs a loop of its own, in which timer ticks go on; an error one
// of them raises would open a box inside the box, without end.
bool boxOpen = false;
// A box opened without a loop of its own is open until it is closed.
bool boxOpenWithoutLoop = false;

void showCriticalBox(const QString &caption, const QString &text)
{
    QWidget *parent = QApplication::activeWindow();
    if (nestedBox) {
        QMessageBox box(QMessageBox::Critical, caption, shownText(text), QMessageBox::Ok, parent);
        box.exec();
        return;
    }
    // Modal over the main window, as under exec(), but the caller goes on at
    // once; ticks go on as they do under the nested loop.
    if (!parent && Application.MainForm())
        parent = Application.MainForm()->Handle();
    auto *box = new QMessageBox(QMessageBox::Critical, caption, shownText(text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The browser's Qt makes no window active when the box goes, so keys
    // would reach nothing until a click: the window under it takes them back.
    QObject::connect(box, &QDialog::finished, box, [owner = QPointer<QWidget>(parent)] {
        boxOpenWithoutLoop = false;
        if (owner)
            owner->activateWindow();
    });
    boxOpenWithoutLoop = true;
    box->open();
}

ErrorBox &errorBox()
{
    static ErrorBox box = showCriticalBox;
    return box;
}

} // namespace

void showError(const QString &message)
{
    if (boxOpen || boxOpenWithoutLoop)
        return;
    // A copy: the box may be swapped while it is open.
    const ErrorBox box = errorBox();
    const QScopedValueRollback open(boxOpen, true);
    box(Application.Title(), errorBoxText(message));
}

ErrorBox setErrorBox(ErrorBox box)
{
    return std::exchange(errorBox(), box ? std::move(box) : ErrorBox(showCriticalBox));
}

bool setErrorBoxNested(bool nested)
{
    return std::exchange(nestedBox, nested);
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
