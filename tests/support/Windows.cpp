// Driving the windows of another process through plain window messages.
#include "support/Windows.h"

#include <memory>
#include <thread>

#include "platform/Text.h"

namespace testing_support {

using platform::Narrow;
using platform::Widen;

namespace {

// Upper bound for each cross-process SendMessageTimeoutW, so that a target that does not answer
// cannot block a test indefinitely.
constexpr UINT kSendTimeoutMs = 5000;

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

std::wstring WideClassName(HWND window) {
    wchar_t name[256];
    // GetClassNameW returns 0 on failure; clamping gives an empty name then.
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? n : 0);
}

std::wstring WideText(HWND window) {
    DWORD_PTR length = 0;
    // SMTO_ABORTIFHUNG returns at once for a hung target; failure and timeout both give empty
    // text.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) return {};
    // One extra character for the terminator WM_GETTEXT writes; resizing to copied drops it and
    // bounds the result if the text shrank between the two messages.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

// Carries the query with class and caption widened once, instead of once per enumerated window.
struct TopQuery {
    const WindowQuery* query;
    std::wstring className;
    std::wstring caption;
    std::vector<HWND> found;
};

// Returns TRUE in every case, so all top-level windows are visited; filters apply in order: pid (0
// means any), visibility, class ignoring case, then caption compared exactly and case-sensitively,
// read up to 1023 characters.
BOOL CALLBACK CollectTop(HWND window, LPARAM param) {
    auto* q = reinterpret_cast<TopQuery*>(param);
    if (q->query->pid != 0 && ProcessOf(window) != q->query->pid) return TRUE;
    if (q->query->visibleOnly && !IsWindowVisible(window)) return TRUE;
    if (!q->className.empty() && !EqualsNoCase(WideClassName(window), q->className)) return TRUE;
    if (!q->query->caption.empty()) {
        wchar_t buffer[1024];
        int n = GetWindowTextW(window, buffer, 1024);
        if (std::wstring(buffer, n > 0 ? n : 0) != q->caption) return TRUE;
    }
    q->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> FindTopWindows(const WindowQuery& query) {
    TopQuery q{&query, Widen(query.className), Widen(query.caption), {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

HWND FindTopWindow(const WindowQuery& query) {
    auto found = FindTopWindows(query);
    // The first window in EnumWindows order, or null when none matches.
    return found.empty() ? nullptr : found.front();
}

HWND WaitTopWindow(const WindowQuery& query, std::chrono::milliseconds timeout) {
    return WaitFor([&] { return FindTopWindow(query); }, timeout);
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    // EnumChildWindows visits all descendants, not only direct children, so the finders below can
    // return a grandchild.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND FindChildById(HWND parent, int id) {
    for (HWND child : ChildWindows(parent)) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

HWND FindChildByClass(HWND parent, std::string_view className, int index) {
    std::wstring wanted = Widen(className);
    for (HWND child : ChildWindows(parent)) {
        // index counts only children of the wanted class: 0 picks the first match, 1 the second;
        // non-matching children leave it unchanged.
        if (EqualsNoCase(WideClassName(child), wanted) && index-- == 0) return child;
    }
    return nullptr;
}

HWND FindChildByText(HWND parent, std::string_view text, std::string_view className) {
    std::wstring wantedText = Widen(text);
    std::wstring wantedClass = Widen(className);
    for (HWND child : ChildWindows(parent)) {
        // An empty class name accepts children of any class.
        if (!wantedClass.empty() && !EqualsNoCase(WideClassName(child), wantedClass)) continue;
        // Text is compared exactly, case-sensitively; a child whose text query fails or times out
        // reads as "", so wanted text "" can match it.
        if (WideText(child) == wantedText) return child;
    }
    return nullptr;
}

HWND WaitChildByText(HWND parent, std::string_view text, std::string_view className,
                     std::chrono::milliseconds timeout) {
    return WaitFor([&] { return FindChildByText(parent, text, className); }, timeout);
}

std::string GetText(HWND window) { return Narrow(WideText(window)); }

bool SetText(HWND window, std::string_view text) {
    std::wstring wide = Widen(text);
    DWORD_PTR result = 0;
    // True only when the message was delivered within the timeout and the control returned
    // nonzero.
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG,
                               kSendTimeoutMs, &result) != 0 &&
           result != 0;
}

std::string ClassName(HWND window) { return Narrow(WideClassName(window)); }

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

bool IsShown(HWND window) { return IsWindowVisible(window) != 0; }
bool IsEnabledWindow(HWND window) { return IsWindowEnabled(window) != 0; }

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Posted: returns before the button reacts, so the caller has to wait for the effect itself.
void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

bool ClickAndWait(HWND button, std::chrono::milliseconds timeout) {
    DWORD_PTR result = 0;
    // Sent: returns when the button's handler returns; a handler still running at the timeout,
    // such as one showing a modal box, gives false.
    return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &result) != 0;
}

void TypeChars(HWND control, std::string_view text) {
    // lParam 1 is a repeat count of one; each UTF-16 unit is posted on its own, and nothing waits
    // for them to be handled.
    for (wchar_t c : Widen(text)) PostMessageW(control, WM_CHAR, c, 1);
}

std::vector<HWND> MessageBoxesOf(DWORD pid) {
    WindowQuery query;
    query.pid = pid;
    // Any visible top-level window of this class in the process counts, not only message boxes.
    query.className = "#32770";
    query.visibleOnly = true;
    return FindTopWindows(query);
}

HWND WaitMessageBox(DWORD pid, std::chrono::milliseconds timeout) {
    return WaitFor(
        [&]() -> HWND {
            auto boxes = MessageBoxesOf(pid);
            // The first match, in EnumWindows order.
            return boxes.empty() ? nullptr : boxes.front();
        },
        timeout);
}

std::string MessageBoxText(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    // Empty when the box has no child with that id.
    return text ? GetText(text) : std::string();
}

std::string MessageBoxCaption(HWND box) { return GetText(box); }

bool HasButton(HWND box, int buttonId) { return GetDlgItem(box, buttonId) != nullptr; }

bool AnswerMessageBox(HWND box, int buttonId, std::chrono::milliseconds timeout) {
    HWND button = GetDlgItem(box, buttonId);
    if (!button) return false;
    PostMessageW(button, BM_CLICK, 0, 0);
    // Posts the click and polls until the box is destroyed; false when it still exists at the
    // timeout.
    return WaitUntil([&] { return !IsWindow(box); }, timeout);
}

std::future<LRESULT> SendCopyDataText(HWND target, std::string_view text, ULONG_PTR dwData) {
    std::wstring wide = Widen(text);
    // The terminating null is included: "ab" gives (2 + 1) * 2 = 6 bytes.
    std::string bytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
    return SendCopyDataBytes(target, std::move(bytes), dwData, false);
}

std::future<LRESULT> SendCopyDataBytes(HWND target, std::string data, ULONG_PTR dwData, bool nullData) {
    // A detached thread, so that a test which fails before the receiver answers does not block in the
    // future's destructor; ending the receiver in TearDown releases the thread.
    auto promise = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> result = promise->get_future();
    // data is moved into the lambda, so the buffer lives as long as the thread and covers the
    // whole SendMessageW; the shared_ptr keeps the promise alive after this function returns.
    std::thread([promise, target, data = std::move(data), dwData, nullData] {
        COPYDATASTRUCT copy{};
        copy.dwData = dwData;
        copy.cbData = static_cast<DWORD>(data.size());
        // With nullData the receiver gets a null lpData while cbData still gives the data size.
        copy.lpData = nullData ? nullptr : const_cast<char*>(data.data());
        // The future becomes ready only when the receiver returns from WM_COPYDATA, and its value
        // is the receiver's result.
        promise->set_value(SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)));
    }).detach();
    return result;
}

}  // namespace testing_support
