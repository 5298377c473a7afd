// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiaNotification.h"

#include <QString>

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

namespace {

// From UIAutomationCore.h of newer SDKs than MinGW's headers follow.
constexpr int NotificationKind_ActionCompleted = 2;
// Said at once, cutting what the screen reader is saying, and only the
// latest heard of several: she hears the present, never a backlog
// (Announcement.cpp holds nothing on Windows for this).
constexpr int NotificationProcessing_ImportantMostRecent = 1;
using RaiseNotification = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);
using HostProvider = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);

// Looked up, not linked, as Qt does: MinGW has no import library for UI
// Automation, and older Windows lacks the notification.
template<class F> F uiaFunction(const char *name)
{
    static const HMODULE core = LoadLibraryExW(L"UIAutomationCore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return core ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(core, name))) : nullptr;
}

} // namespace

UiaNotification raiseUiaNotification(WId window, const QString &text)
{
    static const auto raise = uiaFunction<RaiseNotification>("UiaRaiseNotificationEvent");
    static const auto hostProvider = uiaFunction<HostProvider>("UiaHostProviderFromHwnd");
    if (!hostProvider)
        return UiaNotification::Failed;
    // The window's own element stands for the program: the sentence is the
    // program's, not any control's.
    IRawElementProviderSimple *provider = nullptr;
    if (FAILED(hostProvider(reinterpret_cast<HWND>(window), &provider)) || !provider)
        return UiaNotification::Failed;
    if (!raise) {
        provider->Release();
        return UiaNotification::NotOnThisSystem;
    }
    BSTR sentence = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
    BSTR activity = SysAllocString(L"zarvendi");
    const HRESULT result = raise(provider, NotificationKind_ActionCompleted, NotificationProcessing_ImportantMostRecent,
                                 sentence, activity);
    SysFreeString(activity);
    SysFreeString(sentence);
    provider->Release();
    return SUCCEEDED(result) ? UiaNotification::Raised : UiaNotification::Failed;
}
