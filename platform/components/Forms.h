// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Controls.h"

#include <QApplication>

#include <memory>
#include <vector>

class TLabel;

// A top-level window built from a stored form description. The description
// is applied before any component of a derived form is constructed, so
// components can find their widgets by name.
class TForm : public TComponent
{
public:
    using TDesign = void (*)(QWidget *form);
    explicit TForm(TDesign buildWidgets);
    ~TForm() override;

    QWidget *Handle() const { return m_widget.get(); }

    QString Caption() const;
    void SetCaption(const QString &value);
    int ClientWidth() const;
    int ClientHeight() const;

    // Runs once, after every component holds its design values.
    TNotifyEvent OnCreate;
    void DoCreate();

    // Shows the window and focuses the first control in tab order that can
    // take the focus, as a freshly shown window does.
    void Show(Qt::WindowState state = Qt::WindowNoState);

    // Keeps a label laid along the bottom edge across resizes.
    void AlignBottom(TLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOutAligned();

    std::unique_ptr<QWidget> m_widget;
    std::vector<TLabel *> m_bottomAligned;
};

// The application object: title, fonts, the main window and the message loop.
class TApplication
{
public:
    ~TApplication();
    // Nothing to prepare: the form loads the design fonts it needs.
    void Initialize() {}

    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }

    // Stores the form in ref before its OnCreate runs; the first form made
    // becomes the main window.
    template<class F> void CreateForm(F *&ref)
    {
        ref = new F;
        m_forms.emplace_back(ref);
        ref->DoCreate();
    }
    TForm *MainForm() const { return m_forms.empty() ? nullptr : m_forms.front().get(); }

    // Shows the main window and dispatches messages until it is closed.
    int Run();
    void Terminate();

private:
    QString m_title;
    std::vector<std::unique_ptr<TForm>> m_forms;
};

extern TApplication Application;

// The box every escaping error ends in. Tests swap it to record the text
// instead of blocking on a modal dialog. Receives the caption and the text.
using ErrorBox = std::function<void(const QString &caption, const QString &text)>;
ErrorBox setErrorBox(ErrorBox box);

// Whether the real box runs an event loop of its own until OK closes it
// (the desktop) or opens window-modal and returns at once (the browser,
// whose Qt has no loop inside a loop); either way only one is open at a
// time. Returns the setting it replaces.
bool setErrorBoxNested(bool nested);

// The text the error box shows for a message: a "." is added when the last
// character sorts above ".".
QString errorBoxText(const QString &message);

// Makes the design font, Tahoma, available where the system has a copy that
// fontconfig does not offer (Debian's fonts-wine).
void loadDesignFonts();
