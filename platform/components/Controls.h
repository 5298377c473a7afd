// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class TForm;

// Errors are exceptions; the text is what the error box shows.
class Exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)) {}
    virtual ~Exception() = default;
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

class EConvertError : public Exception
{
    using Exception::Exception;
};

class EIntOverflow : public Exception
{
    using Exception::Exception;
};

class EInvalidOperation : public Exception
{
    using Exception::Exception;
};

class EOutOfResources : public Exception
{
    using Exception::Exception;
};

class TObject
{
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
using TKeyPressEvent = std::function<void(TObject *Sender, char16_t &Key)>;

// Runs one event handler. Whatever it throws stops here and is shown in the
// error box; nothing thrown ever reaches Qt. Returns false when it threw.
// While a box is open, a further error is not shown in a box of its own.
bool dispatchEvent(const std::function<void()> &handler);

// The error box every escaping error ends in: the application's, beside it
// in Forms.cpp, where its caption (the title) and its window are known.
void showError(const QString &message);

// A named part of a form. QObject only so that connections and event
// filters die with the component.
class TComponent : public QObject, public TObject
{
public:
    QString Name() const { return objectName(); }
};

// A component with a widget. The widget belongs to the form's widget tree,
// the component to the form; the component finds its widget by name.
class TControl : public TComponent
{
public:
    // Defined with the form (Forms.cpp), whose widget tree it searches.
    TControl(TForm *owner, const char *name);

    TForm *Owner() const { return m_owner; }
    QWidget *Handle() const { return m_widget; }

    bool Enabled() const;
    void SetEnabled(bool value);
    // The control's own flag, not whether its window is on screen.
    bool Visible() const;
    void SetVisible(bool value);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

protected:
    template<class W> W *widget() const { return static_cast<W *>(m_widget); }

private:
    TForm *m_owner;
    QWidget *m_widget;
};
