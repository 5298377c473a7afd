// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayCheck.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct Held
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previous = nullptr;
// Qt calls the handler from whichever thread speaks, and the threads the
// application object starts may speak at once.
std::mutex heldLock;
QList<Held> held;

#ifdef Q_OS_UNIX
// Libraries under Qt's display plugins write to stderr themselves, past any
// message handler (libwayland: "error: XDG_RUNTIME_DIR is invalid or not set
// in the environment."). Meanwhile stderr goes to a scratch file, passed on
// when the start-up succeeds and dropped when it fails.
class StderrCapture
{
public:
    void start()
    {
        std::fflush(stderr);
        file = std::tmpfile();
        if (!file)
            return; // no scratch file: such lines stay as they are
        saved = dup(STDERR_FILENO);
        if (saved < 0 || dup2(fileno(file), STDERR_FILENO) < 0) {
            if (saved >= 0)
                close(saved);
            std::fclose(file);
            file = nullptr;
        }
    }

    void stop(bool passOn)
    {
        if (!file)
            return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        if (passOn) {
            std::rewind(file);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                std::fwrite(buffer, 1, n, stderr);
            std::fflush(stderr);
        }
        std::fclose(file);
        file = nullptr;
    }

private:
    FILE *file = nullptr;
    int saved = -1;
};
#else
// Windows' display plugin has no libraries that write to stderr.
class StderrCapture
{
public:
    void start() {}
    void stop(bool) {}
};
#endif

StderrCapture captured;

void check(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    const std::lock_guard<std::mutex> lock(heldLock);
    if (type == QtFatalMsg) {
        QStringList platformMessages;
        for (const Held &h : std::as_const(held))
            platformMessages << h.text;
        const DisplayEnvironment env{qEnvironmentVariableIsSet("DISPLAY") ? qEnvironmentVariable("DISPLAY") : QString(),
                                     qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                                         ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                         : QString()};
        const QByteArray line = noDisplayMessage(platformMessages, text, env).toLocal8Bit() + '\n';
        captured.stop(false);
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Every message, not only the qt.qpa.* ones: plugins also use the
    // default category (Wayland's "Failed to create wl_display").
    held.append({type, category, text});
}

} // namespace

DisplayCheck::DisplayCheck()
{
    previous = qInstallMessageHandler(check);
    captured.start();
}

DisplayCheck::~DisplayCheck()
{
    qInstallMessageHandler(previous);
    QList<Held> passOn;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        captured.stop(true);
        passOn.swap(held);
    }
    for (const Held &h : std::as_const(passOn)) {
        const QMessageLogContext context(nullptr, 0, nullptr, h.category.isNull() ? nullptr : h.category.constData());
        previous(h.type, context, h.text);
    }
}

QString noDisplayMessage(const QStringList &platformMessages, const QString &fatal, const DisplayEnvironment &env)
{
    static const QRegularExpression missing(QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression failed(QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression available(QStringLiteral(R"(Available platform plugins are: ([^\n]*?)\.?\s*$)"));

    QStringList reasons;
    for (const QString &message : platformMessages) {
        if (const auto m = missing.match(message); m.hasMatch()) {
            const QString name = m.captured(1);
            if (name == QLatin1String("wayland") && !env.waylandDisplay.isNull())
                reasons << QStringLiteral("Qt's Wayland support is not installed (Debian package qt6-wayland)");
            else
                reasons << QStringLiteral("there is no display platform \"%1\" (asked for by QT_QPA_PLATFORM or "
                                          "-platform; there are: %2)")
                               .arg(name, available.match(fatal).captured(1));
        } else if (const auto f = failed.match(message); f.hasMatch()) {
            const QString name = f.captured(1);
            if (name == QLatin1String("xcb")) {
                if (env.display.isNull())
                    reasons << QStringLiteral("DISPLAY is not set");
                else if (env.display.isEmpty())
                    reasons << QStringLiteral("DISPLAY is empty");
                else
                    reasons << QStringLiteral("no X display answers at DISPLAY=%1").arg(env.display);
            } else if (name.startsWith(QLatin1String("wayland"))) {
                reasons << QStringLiteral("no Wayland display answers at WAYLAND_DISPLAY=%1")
                               .arg(env.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : env.waylandDisplay);
            } else {
                reasons << QStringLiteral("the display platform \"%1\" could not start").arg(name);
            }
        }
    }
    if (reasons.isEmpty())
        reasons << fatal.section(QLatin1Char('\n'), 0, 0).trimmed();
#ifdef Q_OS_WIN
    const QString whatToDo = QStringLiteral("start it from the desktop");
#else
    const QString whatToDo = QStringLiteral("start it from a desktop session, or without one as: xvfb-run -a zarvendi");
#endif
    return QStringLiteral("zarvendi: cannot show the window: %1; %2").arg(reasons.join(QStringLiteral("; ")), whatToDo);
}
