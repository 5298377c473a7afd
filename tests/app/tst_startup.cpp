// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, and a start-up that finds no display: the reading of
// each, and the real program run as a learner or a script would run it.
#include "CommandLine.h"
#include "DisplayCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

// Calls readCommandLine and noDisplayMessage in this process against tables of inputs, then starts
// the real program as a child and judges it by exit code, standard output and standard error.
// QTest fills each test from the function of the same name ending in _data, after initTestCase has
// run once. The child takes nothing from the application name and version set here: its
// environment is built row by row, and its version comes from the build. It is started from the
// directory of the test binary, so it has to be built there first.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void noDisplayMessage_data();
    void noDisplayMessage();
    void programAnswersWithoutWindow_data();
    void programAnswersWithoutWindow();
};

// The --version rows of commandLine expect "zarvendi 9.8.7" because of these two calls; a change
// here has to be made in those rows too.
void TestStartup::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("zarvendi"));
    // Not the program's: what --version prints is what the application says.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
}

// An empty text column means the text must be empty, not that it goes unchecked. Other texts are
// fragments to be found somewhere in the answer, so the rest of the help may change freely.
void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    // The column holds plain int, so the actions are converted here and line.action is cast before
    // the comparison.
    const int run = CommandLine::Run, help = CommandLine::Help, version = CommandLine::Version,
              error = CommandLine::Error;
    QTest::newRow("none") << QStringList{} << run << "";
    QTest::newRow("--help") << QStringList{"--help"} << help << "Displays help";
    QTest::newRow("-h") << QStringList{"-h"} << help << "Displays help";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << help << "Displays help";
    QTest::newRow("--version") << QStringList{"--version"} << version << "zarvendi 9.8.7";
    QTest::newRow("-v") << QStringList{"-v"} << version << "zarvendi 9.8.7";
    // Options of Qt's own must be let through, with one dash or two, and with the value after a
    // space or an equals sign. They end in Run with no text.
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << run << "";
    QTest::newRow("Qt's --platform=") << QStringList{"--platform=offscreen"} << run << "";
    QTest::newRow("Qt's -style and -reverse") << QStringList{"-style", "fusion", "-reverse"} << run << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << error << "Unknown option 'bogus'.";
    QTest::newRow("-platform without a value") << QStringList{"-platform"} << error << "Missing value after '-platform'.";
    QTest::newRow("a stray argument") << QStringList{"extra"} << error << "Unexpected argument 'extra'.";
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, text);
    // The list starts with the program's name, as argv does, so the row's arguments begin at index
    // 1.
    const CommandLine line = readCommandLine(QStringList{QStringLiteral("zarvendi")} + arguments);
    // The empty case needs its own comparison below: every string contains the empty one, so
    // contains() alone would pass with a text where none belongs.
    QCOMPARE(int(line.action), action);
    if (text.isEmpty())
        QCOMPARE(line.text, QString());
    else
        QVERIFY2(line.text.contains(text), qPrintable(line.text));
    // The line's end is left to whoever prints the text; the child's --version row expects the
    // newline there.
    QVERIFY(!line.text.endsWith(QLatin1Char('\n')));
    if (action == CommandLine::Help)
        QVERIFY(!line.text.contains(QLatin1String("platform"))); // Qt's own stay out of the help
}

// platformMessages is what Qt said before its fatal message. In the display and wayland columns a
// null QString() stands for an unset variable and "" for one set to nothing; the first two rows
// differ in this alone and must get different reasons.
void TestStartup::noDisplayMessage_data()
{
    QTest::addColumn<QStringList>("platformMessages");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("reason");
    const QString xcbFailed = QStringLiteral(R"(Could not load the Qt platform plugin "xcb" in "" even though it was found.)");
    const QString noWayland = QStringLiteral(R"(Could not find the Qt platform plugin "wayland" in "")");
    QTest::newRow("DISPLAY unset") << QStringList{"could not connect to display ", xcbFailed} << QString() << QString()
                                   << "DISPLAY is not set";
    QTest::newRow("DISPLAY empty") << QStringList{"could not connect to display ", xcbFailed} << "" << QString()
                                   << "DISPLAY is empty";
    QTest::newRow("no such X server") << QStringList{"could not connect to display :9999", xcbFailed} << ":9999"
                                      << QString() << "no X display answers at DISPLAY=:9999";
    // The names after "there are:" are the ones the fatal text in noDisplayMessage() lists, so the
    // two have to change together.
    QTest::newRow("unknown platform") << QStringList{R"(Could not find the Qt platform plugin "nonsense" in "")"}
                                      << ":0" << QString()
                                      << R"(there is no display platform "nonsense" (asked for by QT_QPA_PLATFORM or -platform; there are: minimal, offscreen, xcb))";
    // Two platforms were tried and both failed, so both reasons are expected, joined by "; " in
    // the order of the messages.
    QTest::newRow("Wayland alone, not installed") << QStringList{noWayland, xcbFailed} << QString() << "wayland-9"
                                                  << "Qt's Wayland support is not installed (Debian package qt6-wayland); DISPLAY is not set";
    // DISPLAY is unset here as well, but no message speaks of xcb, so the reason must not mention
    // it.
    QTest::newRow("Wayland, no compositor")
        << QStringList{R"(Could not load the Qt platform plugin "wayland" in "" even though it was found.)"} << QString()
        << "wayland-9" << "no Wayland display answers at WAYLAND_DISPLAY=wayland-9";
    // With no earlier message to explain the failure, the reason falls back on the fatal text's
    // first paragraph, without the list of plugins.
    QTest::newRow("nothing said before") << QStringList{} << ":0" << QString()
                                         << "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the application may fix this problem.";
}

void TestStartup::noDisplayMessage()
{
    QFETCH(QStringList, platformMessages);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, reason);
    const QString fatal = QStringLiteral(
        "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
        "application may fix this problem.\n\nAvailable platform plugins are: minimal, offscreen, xcb.");
    // The leading :: reaches the function under test; without it the name would find this slot,
    // which takes no arguments.
    const QString line = ::noDisplayMessage(platformMessages, fatal, {display, wayland});
    QVERIFY2(line.startsWith(QStringLiteral("zarvendi: cannot show the window: ") + reason + QLatin1String("; ")),
             qPrintable(line));
    // The fatal text passed in has a blank line in its middle, so this fails if it is handed on as
    // it came.
    QVERIFY(!line.contains(QLatin1Char('\n')));
}

// The out and err columns are beginnings of what the child prints, and an empty one demands
// silence. The exit codes expected are 0 for a question answered, 1 for no display and 2 for a
// command line not understood.
void TestStartup::programAnswersWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value; NAME alone unsets it
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Bare names, so these are unset first and the desktop the tests run on cannot lend the child
    // a display. Rows append their own settings after them, and the later entry wins: "DISPLAY"
    // then "DISPLAY=:9999" leaves :9999.
    const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
    QTest::newRow("--version, no display") << QStringList{"--version"} << noDisplay << 0
                                           << "zarvendi " ZARVENDI_VERSION "\n" << "";
    QTest::newRow("--help, no display") << QStringList{"--help"} << noDisplay << 0 << "Usage: " << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << noDisplay << 2 << ""
                                    << "zarvendi: Unknown option 'bogus'. Try 'zarvendi --help'.\n";
#ifdef Q_OS_LINUX
    const QString failed = QStringLiteral("zarvendi: cannot show the window: ");
    QTest::newRow("DISPLAY unset") << QStringList{} << noDisplay << 1 << "" << failed + "DISPLAY is not set";
    QTest::newRow("DISPLAY empty") << QStringList{} << (noDisplay + QStringList{"DISPLAY="}) << 1 << ""
                                   << failed + "DISPLAY is empty";
    QTest::newRow("no such X server") << QStringList{} << (noDisplay + QStringList{"DISPLAY=:9999"}) << 1 << ""
                                      << failed + "no X display answers at DISPLAY=:9999";
    QTest::newRow("QT_QPA_PLATFORM=nonsense") << QStringList{} << (noDisplay + QStringList{"QT_QPA_PLATFORM=nonsense"})
                                              << 1 << "" << failed + "there is no display platform \"nonsense\"";
    QTest::newRow("-platform nonsense") << QStringList{"-platform", "nonsense"} << noDisplay << 1 << ""
                                        << failed + "there is no display platform \"nonsense\"";
    // With Qt's Wayland plugin installed, it and libwayland speak first, some
    // of it straight to stderr; without it, Qt says it is missing.
    QTest::newRow("WAYLAND_DISPLAY alone") << QStringList{} << (noDisplay + QStringList{"WAYLAND_DISPLAY=wayland-9"})
                                           << 1 << "" << failed;
    QTest::newRow("WAYLAND_DISPLAY, no runtime directory")
        << QStringList{} << (noDisplay + QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR"}) << 1 << ""
        << failed;
    QTest::newRow("QT_QPA_PLATFORM=wayland") << QStringList{} << (noDisplay + QStringList{"QT_QPA_PLATFORM=wayland"})
                                             << 1 << "" << failed;
    // Only the session type points to Wayland in this row, as WAYLAND_DISPLAY stays unset.
    QTest::newRow("Wayland session, no compositor")
        << QStringList{} << (noDisplay + QStringList{"XDG_SESSION_TYPE=wayland", "XDG_RUNTIME_DIR"}) << 1 << ""
        << failed;
#endif
}

void TestStartup::programAnswersWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A runtime directory, so Qt has nothing to say about its lack, unless
    // a row takes it away.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir::tempPath());
    // Applied in order, after the runtime directory is put in, so that a row can remove it.
    // "DISPLAY=" has its sign at 7: the name is the first 7 characters and the value is empty,
    // which is set, not unset. "DISPLAY" has none, gives -1 and is removed.
    for (const QString &setting : std::as_const(environment)) {
        const qsizetype eq = setting.indexOf(QLatin1Char('='));
        if (eq < 0)
            env.remove(setting);
        else
            env.insert(setting.left(eq), setting.mid(eq + 1));
    }
    QProcess program;
    // Has to come before start(), which hands the environment to the child.
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" ZARVENDI_EXE), arguments);
    // Also fails if the program could not be started, or if it found a display after all and
    // stayed open past 20 seconds; the QProcess destructor then kills it.
    QVERIFY(program.waitForFinished(20000));
    // Windows ends its text lines in CR LF.
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // Qt's abort() was a crash
    QCOMPARE(program.exitCode(), exitCode);
    // Nothing where nothing is expected; one line on stderr where it is.
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    // Every string starts with the empty one, so an empty expectation is tested as silence
    // instead.
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    // Together with the beginning checked above, one newline rules out lines from Qt or a library
    // before or after the program's own.
    if (!err.isEmpty())
        QCOMPARE(stdErr.count(QLatin1Char('\n')), 1);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
