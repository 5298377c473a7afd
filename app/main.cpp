// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "DisplayCheck.h"
#include "Forms.h"
#include "Hooks.h"
#include "Start.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <optional>


namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// --help and --version answer without a display, so the command line is read
// before the window's application exists. Returns the exit code when the
// program is to end here.
std::optional<int> answerCommandLine(int argc, char *argv[])
{
    if (argc <= 1)
        return std::nullopt; // nothing to read: no cost to the usual start
    QCoreApplication reader(argc, argv);
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    switch (line.action) {
    case CommandLine::Run:
        return std::nullopt;
    case CommandLine::Help:
    case CommandLine::Version:
        print(stdout, line.text);
        return 0;
    case CommandLine::Error:
        print(stderr, QStringLiteral("zarvendi: %1 Try 'zarvendi --help'.").arg(line.text));
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("zarvendi"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZARVENDI_VERSION));
    if (const std::optional<int> code = answerCommandLine(argc, argv))
        return *code;

    prepareSystem();
    std::optional<DisplayCheck> check(std::in_place);
    QApplication app(argc, argv);
    check.reset();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zarvendi.png")));
    QApplication::setDesktopFileName(QStringLiteral("org.example.zarvendi"));

    startApplication();
    return Application.Run();
}
