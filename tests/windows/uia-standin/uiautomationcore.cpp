// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the system's UI Automation core, for the checks under Wine
// (tests/windows/uia-check.py): Wine 8's says no client listens, so Qt raises
// nothing, has no notification event, and its own client cannot walk a
// window. This one says a client listens, writes each event the program
// raises to the file named in ZARVENDI_UIA_LOG, one JSON object a line,
// with the element it is raised on as Qt's provider describes it, and
// hands everything else to Wine's own, copied beside it as
// wineuiacore.dll (uiautomationcore.def).
//
// The first time the window is asked for its element, as a screen reader
// asks with WM_GETOBJECT(UiaRootObjectId) (uia-ask.cpp), Qt answers on its
// own thread through UiaReturnRawElementProvider: there the tree is read,
// through Qt's own navigation. Nothing here calls Wine's UiaNavigate or
// UiaFind, which never return below the top window.
#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <string>

// The patterns read here, which MinGW's headers leave out: only the methods
// up to the last one called, in the order the system's interfaces have them.
MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
IValueProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR *value) = 0;
};
// Gives MinGW's __uuidof the interface's id, which pattern() passes to QueryInterface. The number
// must match the one in MIDL_INTERFACE above; the same holds for each interface below.
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)

MIDL_INTERFACE("36dc7aef-33e6-4691-afe1-2be7274b3d33")
IRangeValueProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetValue(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(double *value) = 0;
};
__CRT_UUID_DECL(IRangeValueProvider, 0x36dc7aef, 0x33e6, 0x4691, 0xaf, 0xe1, 0x2b, 0xe7, 0x27, 0x4b, 0x3d, 0x33)

MIDL_INTERFACE("56d00bd0-c4f4-433c-a836-1a52a57e0892")
IToggleProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int *state) = 0;
};
__CRT_UUID_DECL(IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92)

MIDL_INTERFACE("2acad808-b2d4-452d-a407-91ff1ad167b2")
ISelectionItemProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL *selected) = 0;
};
__CRT_UUID_DECL(ISelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2)

MIDL_INTERFACE("d847d3a5-cab0-4a98-8c32-ecb45c59ad24")
IExpandCollapseProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Expand() = 0;
    virtual HRESULT STDMETHODCALLTYPE Collapse() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int *state) = 0;
};
__CRT_UUID_DECL(IExpandCollapseProvider, 0xd847d3a5, 0xcab0, 0x4a98, 0x8c, 0x32, 0xec, 0xb4, 0x5c, 0x59, 0xad, 0x24)

namespace {

constexpr LPARAM uiaRootObjectId = -25;
// The one event id that UiaRaiseAutomationEvent logs as "focus"; others are logged as "event".
constexpr EVENTID focusChangedEvent = 20005;
constexpr PROPERTYID controlTypeProperty = 30003;
constexpr PROPERTYID hasKeyboardFocusProperty = 30008;
constexpr PROPERTYID isEnabledProperty = 30010;
constexpr PROPERTYID automationIdProperty = 30011;
constexpr PROPERTYID nameProperty = 30005;
constexpr PROPERTYID fullDescriptionProperty = 30159;
constexpr PROPERTYID nativeWindowHandleProperty = 30020;
constexpr PATTERNID valuePattern = 10002;
constexpr PATTERNID rangeValuePattern = 10003;
constexpr PATTERNID expandCollapsePattern = 10005;
constexpr PATTERNID selectionItemPattern = 10010;
constexpr PATTERNID togglePattern = 10015;

// Held around each write so that lines from different threads do not mix. DllMain initialises it
// before any exported function can run.
CRITICAL_SECTION logLock;
// Stays invalid when no log is named or it cannot be opened, and writeLine() then drops its lines.
HANDLE logFile = INVALID_HANDLE_VALUE;
// Cleared at the first request for the window's element, so the tree is logged at most once per
// process.
bool treeWanted = true;

// A length of -1 means the text ends at its zero; the converted size then counts that zero, which
// is taken off again. "от" gives 5 bytes, of which 4 are kept. With a given length, no zero is
// added and none is removed.
std::string utf8(const wchar_t *text, int length = -1)
{
    // Handled apart because WideCharToMultiByte treats a length of 0 as an error.
    if (!text || length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    // A failed conversion reports size 0 and ends as an empty string.
    std::string out(size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the terminating zero
    return out;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    // Must be unsigned: as a signed char, the bytes of a Cyrillic letter would be negative and
    // pass for control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escape[8];
            wsprintfA(escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

// Uses the length stored with the BSTR, so a zero inside the text does not cut it short. A null
// BSTR gives an empty JSON string.
std::string quoted(BSTR text)
{
    return quoted(utf8(text, text ? int(SysStringLen(text)) : 0));
}

// Milliseconds since 1970, on the same clock as the check's.
std::string now()
{
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    // FILETIME counts units of 100 nanoseconds from 1601; the constant is the distance from there
    // to 1970.
    const ULONGLONG ticks = (ULONGLONG(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) - 116444736000000000ULL;
    // 10000 units make a millisecond, and the digit after the point is the tenths, cut and not
    // rounded: 12345678 units give 1234.5.
    return std::to_string(ticks / 10000) + '.' + std::to_string(ticks / 1000 % 10);
}

void writeLine(const std::string &json)
{
    if (logFile == INVALID_HANDLE_VALUE)
        return;
    // The newline is added first so that a single WriteFile carries the complete line.
    const std::string line = json + '\n';
    EnterCriticalSection(&logLock);
    DWORD written = 0;
    WriteFile(logFile, line.data(), DWORD(line.size()), &written, nullptr);
    LeaveCriticalSection(&logLock);
}

// Returns a JSON value, ready to be put after a key. Types not listed, the empty variant among
// them, become null.
std::string variantText(const VARIANT &v)
{
    switch (v.vt) {
    case VT_BSTR:
        return quoted(v.bstrVal);
    case VT_BOOL:
        // Tested for non-zero because a true VARIANT_BOOL is -1, not 1.
        return v.boolVal ? "true" : "false";
    case VT_I4:
        return std::to_string(v.lVal);
    case VT_R8:
        return std::to_string(v.dblVal);
    default:
        return "null";
    }
}

std::string property(IRawElementProviderSimple *element, PROPERTYID id)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(element->GetPropertyValue(id, &v)))
        return "null";
    const std::string text = variantText(v);
    // Frees a string the provider may have returned; variantText() has already copied it.
    VariantClear(&v);
    return text;
}

// Returns a reference that the caller must release, or null if the element does not offer the
// pattern.
template<class Pattern> Pattern *pattern(IRawElementProviderSimple *element, PATTERNID id)
{
    IUnknown *unknown = nullptr;
    // A provider may report success and still hand back null for a pattern it lacks, so both are
    // checked.
    if (FAILED(element->GetPatternProvider(id, &unknown)) || !unknown)
        return nullptr;
    Pattern *p = nullptr;
    unknown->QueryInterface(__uuidof(Pattern), reinterpret_cast<void **>(&p));
    // Drops only the reference from GetPatternProvider; p holds its own.
    unknown->Release();
    return p;
}

// What a screen reader reads of an element: its properties, and the state
// of each pattern it offers.
std::string describe(IRawElementProviderSimple *element)
{
    // Keeps the event's line valid JSON when there is no element.
    if (!element)
        return "null";
    // These keys are present for every element, with null for a property that cannot be read. The
    // keys added below appear only if the pattern is offered and its state could be read.
    std::string out = "{\"name\":" + property(element, nameProperty)
        + ",\"type\":" + property(element, controlTypeProperty)
        + ",\"id\":" + property(element, automationIdProperty)
        + ",\"description\":" + property(element, fullDescriptionProperty)
        + ",\"focused\":" + property(element, hasKeyboardFocusProperty)
        + ",\"enabled\":" + property(element, isEnabledProperty)
        + ",\"window\":" + property(element, nativeWindowHandleProperty);
    if (auto *p = pattern<IValueProvider>(element, valuePattern)) {
        BSTR value = nullptr;
        if (SUCCEEDED(p->get_Value(&value)))
            out += ",\"value\":" + quoted(value);
        // Needed on both paths, and harmless when the value is still null.
        SysFreeString(value);
        p->Release();
    }
    if (auto *p = pattern<IRangeValueProvider>(element, rangeValuePattern)) {
        double value = 0;
        if (SUCCEEDED(p->get_Value(&value)))
            out += ",\"range\":" + std::to_string(int(value));
        p->Release();
    }
    if (auto *p = pattern<IToggleProvider>(element, togglePattern)) {
        int state = 0;
        if (SUCCEEDED(p->get_ToggleState(&state)))
            out += ",\"toggle\":" + std::to_string(state);
        p->Release();
    }
    if (auto *p = pattern<ISelectionItemProvider>(element, selectionItemPattern)) {
        BOOL selected = FALSE;
        if (SUCCEEDED(p->get_IsSelected(&selected)))
            out += std::string(",\"selected\":") + (selected ? "true" : "false");
        p->Release();
    }
    if (auto *p = pattern<IExpandCollapseProvider>(element, expandCollapsePattern)) {
        int state = 0;
        if (SUCCEEDED(p->get_ExpandCollapseState(&state)))
            out += ",\"expand\":" + std::to_string(state);
        p->Release();
    }
    return out + '}';
}

// The caller releases the result, which is null when the element has no fragment interface.
IRawElementProviderFragment *fragment(IRawElementProviderSimple *element)
{
    IRawElementProviderFragment *f = nullptr;
    element->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void **>(&f));
    return f;
}

// Depth first, in Qt's order of children.
void readTree(IRawElementProviderFragment *node, int depth, std::string &out)
{
    // The node itself stays the caller's to release; only the interfaces obtained here are
    // released here.
    IRawElementProviderSimple *simple = nullptr;
    node->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void **>(&simple));
    if (simple) {
        std::string element = describe(simple);
        // Position 1 is just after the opening brace, so {"name":... becomes {"depth":0,"name":...
        // and so on. The element is not null here, so the text does begin with a brace.
        element.insert(1, "\"depth\":" + std::to_string(depth) + ',');
        // The nodes form one flat list, with depth as the only sign of nesting. The caller must
        // pass in "[", as its last character tells that no comma is due yet.
        out += (out.back() == '[' ? "" : ",") + element;
        simple->Release();
    }
    IRawElementProviderFragment *child = nullptr;
    // A node without children succeeds with a null child, and the loop below does not run.
    if (FAILED(node->Navigate(NavigateDirection_FirstChild, &child)))
        return;
    while (child) {
        readTree(child, depth + 1, out);
        // The next sibling is asked for while the child is still held, and only then is the child
        // released. A failure ends this level as if there were no more siblings.
        IRawElementProviderFragment *next = nullptr;
        if (FAILED(child->Navigate(NavigateDirection_NextSibling, &next)))
            next = nullptr;
        child->Release();
        child = next;
    }
}

// Returns null if the library or the function is not found. The library is loaded at the first
// call and not in DllMain, where loading another one could deadlock on the loader's lock.
template<class F> F wineFunction(const char *name)
{
    static const HMODULE wine = LoadLibraryW(L"wineuiacore.dll");
    return wine ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(wine, name))) : nullptr;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void *)
{
    // Thread starts and exits, and the unloading of the library, need no work.
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    InitializeCriticalSection(&logLock);
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"ZARVENDI_UIA_LOG", path, MAX_PATH);
    // The length is 0 when the variable is unset or empty. When the path does not fit, it is the
    // size needed, MAX_PATH or more, and the buffer is not used.
    if (length > 0 && length < MAX_PATH) {
        // Opened for appending, so an existing log is kept and each write goes to its end. The
        // sharing flags let another process read the log while the program runs.
        logFile = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return TRUE;
}

BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

// The event is only logged and not passed on to Wine's library, as with the two functions below.
HRESULT WINAPI UiaRaiseNotificationEvent(IRawElementProviderSimple *element, int kind, int processing, BSTR text,
                                         BSTR activity)
{
    writeLine("{\"t\":" + now() + ",\"what\":\"notification\",\"kind\":" + std::to_string(kind)
              + ",\"processing\":" + std::to_string(processing) + ",\"activity\":" + quoted(activity)
              + ",\"text\":" + quoted(text) + ",\"element\":" + describe(element) + '}');
    return S_OK;
}

HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple *element, EVENTID id)
{
    // The element is described while the event is being raised, so the line shows its state at
    // that moment.
    writeLine("{\"t\":" + now() + ",\"what\":\"" + (id == focusChangedEvent ? "focus" : "event") + "\",\"id\":"
              + std::to_string(id) + ",\"element\":" + describe(element) + '}');
    return S_OK;
}

// The unnamed VARIANT is the old value, which is not logged.
HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple *element, PROPERTYID id, VARIANT,
                                                      VARIANT value)
{
    writeLine("{\"t\":" + now() + ",\"what\":\"property\",\"id\":" + std::to_string(id)
              + ",\"value\":" + variantText(value) + ",\"element\":" + describe(element) + '}');
    return S_OK;
}

LRESULT WINAPI UiaReturnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                           IRawElementProviderSimple *element)
{
    if (lParam == uiaRootObjectId && element && treeWanted) {
        // Cleared before the tree is read, so that a request arriving during the reading does not
        // start a second one.
        treeWanted = false;
        if (IRawElementProviderFragment *root = fragment(element)) {
            std::string nodes = "[";
            readTree(root, 0, nodes);
            root->Release();
            // Written as one line once the walk has finished; the closing bracket of the node list
            // is added here.
            writeLine("{\"t\":" + now() + ",\"what\":\"tree\",\"window\":" + std::to_string(LONG_PTR(window))
                      + ",\"nodes\":" + nodes + "]}");
        }
    }
    using Return = LRESULT(WINAPI *)(HWND, WPARAM, LPARAM, IRawElementProviderSimple *);
    // Looked up once and kept. Every request goes on to Wine's function, whether or not the tree
    // was read, and its result is returned to the caller; without that function the answer is 0.
    static const auto wine = wineFunction<Return>("UiaReturnRawElementProvider");
    return wine ? wine(window, wParam, lParam, element) : 0;
}

} // extern "C"
