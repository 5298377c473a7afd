// SPDX-License-Identifier: GPL-3.0-or-later
// Linux: Qt as it comes, and a sentence spoken through Orca as the focused
// control's new description.
#include "Hooks.h"

#include "Announcement.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>

void prepareSystem()
{
}

Qt::WindowState prepareMainWindow()
{
    return Qt::WindowNoState;
}

void systemBeep()
{
    QApplication::beep();
}

bool errorBoxRunsOwnLoop()
{
    return true;
}

namespace {

// Where Qt's bridge puts each object on the accessibility bus.
const QString objectPath = QStringLiteral("/org/a11y/atspi/accessible/");

// The control that had the focus before the one that has it. Orca drops
// a focus event that a newer one follows before it gets to it, so the
// control it reads when our sentence comes is one of the two.
QPointer<QWidget> focusBefore;

void sendAsDescription(QDBusConnection &bus, QWidget *control, const QString &sentence)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (!iface)
        return;
    QDBusMessage m = QDBusMessage::createSignal(objectPath + QString::number(QAccessible::uniqueId(iface)),
                                                QStringLiteral("org.a11y.atspi.Event.Object"),
                                                QStringLiteral("PropertyChange"));
    // The application's root, as Qt's bridge ends every event.
    QDBusArgument app;
    app.beginStructure();
    app << bus.baseService() << QDBusObjectPath(objectPath + QStringLiteral("root"));
    app.endStructure();
    m << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(sentence))
      << QVariant::fromValue(app);
    bus.send(m);
}

} // namespace

// The box Orca hears where no control of the window has the focus, made
// before the window is first shown so that it is in the tree Orca reads
// from the start.
void exposeToScreenReaders(QWidget *window)
{
    new AnnouncementBox(window);
    QObject::connect(qApp, &QApplication::focusChanged, window, [](QWidget *old, QWidget *) { focusBefore = old; });
}

// Orca speaks a new description of the control it reads as a message of its
// own, without the role word it puts before a notification (about 0.6 s at
// its default rate) and without moving the focus. Qt's bridge sends that
// event with the object where the text belongs, so the event is ours: on
// Qt's own connection to the bus, from the path Qt gives the control. It
// goes from the control with the focus and from the one before it, of which
// Orca speaks the one it reads and drops the other.
void speak(QWidget *window, const QString &sentence)
{
    QDBusConnection bus(QStringLiteral("a11y")); // the bridge's, by the name Qt gives it
    QWidget *focus = QApplication::focusWidget();
    if (bus.isConnected() && focus && focus->window() == window) {
        sendAsDescription(bus, focus, sentence);
        QWidget *before = focusBefore.data();
        if (before && before != focus && before->window() == window)
            sendAsDescription(bus, before, sentence);
        return;
    }
    if (auto *box = window->findChild<AnnouncementBox *>(QString(), Qt::FindDirectChildrenOnly))
        box->announce(sentence);
}
