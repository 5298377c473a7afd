// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the program's window for its UI Automation element from another
// process, as a screen reader does when a window comes to the front: that
// wakes Qt's bridge, which raises nothing before. Waits for the window up to
// a minute; exits 1 if none came.
#include <windows.h>

#include <cwchar>

namespace {

constexpr LPARAM uiaRootObjectId = -25;

BOOL CALLBACK findWindow(HWND window, LPARAM found)
{
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return TRUE;
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    const bool ours = QueryFullProcessImageNameW(process, 0, path, &size)
        && size >= 12 && _wcsicmp(path + size - 12, L"zarvendi.exe") == 0;
    CloseHandle(process);
    if (!ours)
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

} // namespace

int main()
{
    for (int i = 0; i < 600; ++i) {
        HWND window = nullptr;
        EnumWindows(findWindow, LPARAM(&window));
        if (window) {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_GETOBJECT, 0, uiaRootObjectId, SMTO_BLOCK, 10000, &result);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
