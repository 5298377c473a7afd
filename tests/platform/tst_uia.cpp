// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiaNotification.h"

#include <QTest>

#include <windows.h>

// Announcements on Windows: the window's UI Automation element is found and
// the notification raised on it.
class TestUia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notificationIsRaisedOnTheWindow();
};

void TestUia::notificationIsRaisedOnTheWindow()
{
    // Whether this system can raise the notification at all: Windows 10
    // 1709 and later can, Wine 8 cannot.
    const HMODULE core = LoadLibraryExW(L"UIAutomationCore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    QVERIFY(core);
    const bool systemRaises = GetProcAddress(core, "UiaRaiseNotificationEvent") != nullptr;
    // The offscreen platform makes no system window: a plain one stands in.
    HWND window = CreateWindowExW(0, L"STATIC", L"zarvendi", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    QVERIFY(window);
    const UiaNotification result = raiseUiaNotification(WId(window), QStringLiteral("Неверно."));
    DestroyWindow(window);
    // The window's element found, and then the notification raised, or
    // "not on this system" where there is none to raise.
    QCOMPARE(result, systemRaises ? UiaNotification::Raised : UiaNotification::NotOnThisSystem);
    if (!systemRaises)
        qInfo("Not proven here: this system has no UiaRaiseNotificationEvent, so that the sentence is raised "
              "and a screen reader speaks it is not tried; only that the window's element is found.");
    // Not a window at all: nothing to raise it on.
    QCOMPARE(raiseUiaNotification(WId(0), QStringLiteral("Верно.")), UiaNotification::Failed);
}

QTEST_MAIN(TestUia)
#include "tst_uia.moc"
