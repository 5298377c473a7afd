// SPDX-License-Identifier: GPL-3.0-or-later
// Windows only: the program opens as the show command it was started with
// asks (a shortcut set to run minimized, or maximized), started for real
// with that command and looked at through the system's own window calls.
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <windows.h>

namespace {

struct Found
{
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK findMainWindow(HWND window, LPARAM param)
{
    auto *found = reinterpret_cast<Found *>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    if (process == found->process && IsWindowVisible(window)
        && QString::fromWCharArray(title).startsWith(QStringLiteral("Изучение таблицы"))) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

class TestShowCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAsAsked_data();
    void opensAsAsked();
};

void TestShowCommand::opensAsAsked_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("SW_SHOWMINNOACTIVE") << int(SW_SHOWMINNOACTIVE) << true << false;
    QTest::newRow("SW_SHOWMAXIMIZED") << int(SW_SHOWMAXIMIZED) << false << true;
    QTest::newRow("SW_SHOWNORMAL") << int(SW_SHOWNORMAL) << false << false;
    QTest::newRow("SW_SHOWMINIMIZED, any other") << int(SW_SHOWMINIMIZED) << false << false;
}

void TestShowCommand::opensAsAsked()
{
    QFETCH(int, command);
    QFETCH(bool, minimized);
    QFETCH(bool, maximized);
    // The program shows a real window, not the tests' offscreen one.
    qunsetenv("QT_QPA_PLATFORM");
    QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/" ZARVENDI_EXE);
    std::wstring path = program.replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
    std::wstring line = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = WORD(command);
    PROCESS_INFORMATION process{};
    QVERIFY(CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process));
    // Ended whatever the checks find, a failed one included.
    const auto end = qScopeGuard([&] {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    });
    Found found{process.dwProcessId};
    QTRY_VERIFY_WITH_TIMEOUT((EnumWindows(findMainWindow, LPARAM(&found)), found.window != nullptr), 30000);
    // The state settles after the first show, once start-up is back in the
    // message loop: only from there is a message sent to the window answered.
    QVERIFY(SendMessageTimeoutW(found.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30000, nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(IsIconic(found.window) != FALSE, minimized, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(IsZoomed(found.window) != FALSE, maximized, 10000);
}

QTEST_GUILESS_MAIN(TestShowCommand)
#include "tst_showcommand.moc"
