// SPDX-License-Identifier: GPL-3.0-or-later
#include "Forms.h"

#include "Accessibility.h"
#include "Hooks.h"
#include "TLabel.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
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

TForm::TForm(TDesign design)
    : m_widget(std::make_unique<QWidget>())
{
    loadDesignFonts();
    prepareAccessibility();
    design(m_widget.get());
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
