// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. The program has no options of its own
// beyond --help and --version; Qt's own (-platform, -style, -reverse …) are
// accepted and left to Qt.
struct CommandLine
{
    enum Action { Run, Help, Version, Error };
    Action action = Run;
    QString text; // the help, the version line or the error, without a final newline
};

// Reads arguments as main() gets them, the program's name first. Needs a
// QCoreApplication for the program's name in the help.
CommandLine readCommandLine(const QStringList &arguments);
