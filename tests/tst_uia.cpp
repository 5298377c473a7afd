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
    // The offscreen platform makes no system window: a plain one stands in.
    HWND window = CreateWindowExW(0, L"STATIC", L"zarvendi", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    QVERIFY(window);
    const UiaNotification result = raiseUiaNotification(WId(window), QStringLiteral("Неверно. 2 умножить на 2."));
    DestroyWindow(window);
    // Windows 10 1709 and later raise it; Wine 8 has no such event.
    QVERIFY(result != UiaNotification::Failed);
    qInfo("UI Automation notification: %s", result == UiaNotification::Raised ? "raised" : "not on this system");
    // Not a window at all: nothing to raise it on.
    QCOMPARE(raiseUiaNotification(WId(0), QStringLiteral("Верно.")), UiaNotification::Failed);
}

QTEST_MAIN(TestUia)
#include "tst_uia.moc"
