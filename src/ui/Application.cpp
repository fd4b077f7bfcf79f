// The application object: the hidden application window, the timer window, forms, the message
// loops, the Win32 dialogs and the default error box.
#include "ui/Application.h"

#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>

#include <stdexcept>

#include "platform/LateBinding.h"
#include "platform/Text.h"
#include "ui/Detail.h"
#include "ui/Timer.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

namespace {

constexpr wchar_t kAppClass[] = L"MorvantaApplication";
constexpr wchar_t kTimerClass[] = L"MorvantaTimers";
// Control ids are handed out from this range and wrap around within it.
constexpr int kFirstControlId = 1000;
constexpr int kLastControlId = 0x7FFF;

class Win32Dialogs : public Dialogs {
public:
    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override {
        // Without an owner the box is modal to all of the thread's windows and centred on the screen.
        if (!owner) flags |= MB_TASKMODAL;
        return ::MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
    }

    std::optional<std::string> BrowseForFolder(HWND owner, const std::string& prompt) override {
        // The shell and OLE are bound here, at the first browse: no start needs them.
        using platform::LateFunction;
        // The static locals resolve each entry point once. If any of them is missing, every browse
        // returns nullopt.
        static auto* const oleInitialize = LateFunction<decltype(OleInitialize)>(L"ole32.dll", "OleInitialize");
        static auto* const oleUninitialize = LateFunction<decltype(OleUninitialize)>(L"ole32.dll", "OleUninitialize");
        static auto* const taskMemFree = LateFunction<decltype(CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
        static auto* const browse = LateFunction<decltype(SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
        static auto* const pathOf =
            LateFunction<decltype(SHGetPathFromIDListW)>(L"shell32.dll", "SHGetPathFromIDListW");
        if (!oleInitialize || !oleUninitialize || !taskMemFree || !browse || !pathOf) return std::nullopt;
        // S_FALSE (already initialised on this thread) also counts as SUCCEEDED, so each
        // successful initialisation is balanced by one uninitialise. A failed one, such as a
        // thread already in another apartment mode, is not balanced.
        HRESULT ole = oleInitialize(nullptr);
        std::wstring title = Widen(prompt);
        BROWSEINFOW info{};
        info.hwndOwner = owner;
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
        std::optional<std::string> chosen;
        // A null list means the user cancelled. A chosen item without a file-system path also
        // gives nullopt.
        if (PIDLIST_ABSOLUTE list = browse(&info)) {
            wchar_t path[MAX_PATH] = {};
            if (pathOf(list, path)) chosen = Narrow(path);
            // The item list belongs to the caller and is freed whether or not a path was obtained.
            taskMemFree(list);
        }
        if (SUCCEEDED(ole)) oleUninitialize();
        return chosen;
    }
};

class ShellNotificationArea : public NotificationArea {
public:
    // The shell is bound when the first icon is shown: most sessions never show one.
    bool Notify(DWORD action, NOTIFYICONDATAW& data) override {
        static auto* const notify =
            platform::LateFunction<decltype(Shell_NotifyIconW)>(L"shell32.dll", "Shell_NotifyIconW");
        // This gives false when shell32 lacks the export as well as when the call fails.
        return notify && notify(action, &data) != FALSE;
    }
    void AllowMessage(HWND window, UINT msg) override {
        // This lets the given message through the window's message filter even when it comes from
        // a process at a lower integrity level.
        ChangeWindowMessageFilterEx(window, msg, MSGFLT_ALLOW, nullptr);
    }
};

struct IconPair {
    HICON large = nullptr;
    HICON small = nullptr;
};

// Returning FALSE stops the enumeration after the first icon group. LR_SHARED icons are owned by
// the system and never destroyed. Without any icon group, both handles stay null.
BOOL CALLBACK FirstIconName(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* icons = reinterpret_cast<IconPair*>(found);
    icons->large = static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), LR_SHARED));
    icons->small = static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    return FALSE;
}

void RegisterClassOnce(const wchar_t* name, WNDPROC proc, UINT style, HICON icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.lpszClassName = name;
    // The result is not checked. Registering a name that already exists fails, and the earlier
    // class stays in effect.
    RegisterClassExW(&wc);
}

bool IsOurForm(HWND hwnd) {
    wchar_t name[64] = {};
    // A class name longer than 63 characters is cut off and then does not compare equal.
    GetClassNameW(hwnd, name, 64);
    return lstrcmpW(name, detail::FormClassName()) == 0;
}

}  // namespace

Application& Application::Instance() {
    // The object is created on first use, so the first call to Instance runs the constructor.
    static Application app;
    return app;
}

Application::Application() : style_(Style::System()) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    // The icons are loaded before the classes are registered because the application and form
    // classes carry icon_.
    HMODULE self = GetModuleHandleW(nullptr);
    IconPair icons;
    EnumResourceNamesW(self, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, FirstIconName, reinterpret_cast<LONG_PTR>(&icons));
    icon_ = icons.large;
    smallIcon_ = icons.small;
    // The message id is the same in every process that registers this name, so the shell's
    // broadcast after it restarts can be recognised.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

    RegisterClassOnce(kAppClass, AppWndProc, 0, icon_);
    RegisterClassOnce(kTimerClass, TimerWndProc, 0, nullptr);
    RegisterClassOnce(detail::OwnClassName(), Control::OwnWndProc, CS_DBLCLKS, nullptr);
    RegisterClassOnce(detail::FormClassName(), Control::OwnWndProc, CS_DBLCLKS, icon_);
    RegisterClassOnce(detail::GridClassName(), Control::OwnWndProc, CS_DBLCLKS, nullptr);

    // A bare popup: no frame, so the system adds no WS_EX_WINDOWEDGE to the extended style that
    // the notification-area mode sets and reads back.
    appWindow_ = CreateWindowExW(0, kAppClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, self, nullptr);
    // A message-only window (HWND_MESSAGE) is never shown; it only receives the timers' WM_TIMER
    // messages.
    timerWindow_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, self, nullptr);
}

LRESULT CALLBACK Application::AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        // The application window lives as long as the process; closing it closes the main form.
        Application& app = Instance();
        app.Guard([&] {
            if (app.mainForm_) app.mainForm_->Close();
            else app.Terminate();
        });
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Application::TimerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The timer id is the Timer object's address. A zero id is passed on to default handling.
    if (msg == WM_TIMER && wp) {
        Timer* timer = reinterpret_cast<Timer*>(wp);
        Instance().Guard([&] { timer->Fire(); });
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void Application::SetTitle(const std::string& title) {
    title_ = title;
    SetWindowTextW(appWindow_, Widen(title).c_str());
}

bool Application::TrySetStyle(const std::string& name) {
    std::optional<Style> style = Style::Named(name);
    // An unknown name shows an error box and leaves the current style in place.
    if (!style) {
        ShowException("Style '" + name + "' not found");
        return false;
    }
    style_ = *style;
    // Every form is repainted, including its frame and all children, so the new style shows at
    // once.
    for (const auto& form : forms_)
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return true;
}

void Application::AdoptForm(std::unique_ptr<Form> form) {
    Form* raw = form.get();
    forms_.push_back(std::move(form));
    // The first form adopted becomes the main form. Later forms are owned by the main form's
    // window, but only if that window already exists.
    if (!mainForm_) {
        mainForm_ = raw;
    } else if (mainForm_->Handle()) {
        SetWindowLongPtrW(raw->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(mainForm_->Handle()));
    }
    // OnCreate runs before CreateHeldWindows.
    if (raw->OnCreate) Guard([&] { raw->OnCreate(*raw); });
    raw->CreateHeldWindows();
}

void Application::ReleaseForm(Form* form) {
    for (auto it = forms_.begin(); it != forms_.end(); ++it) {
        if (it->get() != form) continue;
        // OnDestroy runs while the form is still listed and still alive. `doomed` then keeps the
        // form alive past erase, so it is destroyed only at return, after it has left forms_. A
        // pointer that matches no form does nothing.
        form->RunOnDestroy();
        if (mainForm_ == form) mainForm_ = nullptr;
        std::unique_ptr<Form> doomed = std::move(*it);
        forms_.erase(it);
        return;
    }
}

void Application::DestroyForms() {
    // All OnDestroy handlers run first, the last-adopted form first, before any form is destroyed.
    // The forms are then destroyed in that same reverse order.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) (*it)->RunOnDestroy();
    while (!forms_.empty()) {
        std::unique_ptr<Form> doomed = std::move(forms_.back());
        forms_.pop_back();
        if (mainForm_ == doomed.get()) mainForm_ = nullptr;
    }
    mainForm_ = nullptr;
}

void Application::Reset() {
    DestroyForms();
    MSG msg;
    // Pending WM_QUIT messages are drained so that the next Run does not end at its first
    // GetMessageW.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    terminated_ = false;
    showMainForm_ = true;
}

bool Application::HandleMessage(MSG& msg) {
    if (msg.message == WM_QUIT) return false;
    if (msg.hwnd) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        // IsDialogMessageW gives the application's forms dialog keyboard handling, such as Tab
        // between controls, and consumes those messages. Windows of other classes get normal
        // dispatch.
        if (root && IsOurForm(root) && IsDialogMessageW(root, &msg)) return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void Application::Run() {
    if (mainForm_ && showMainForm_) mainForm_->Show();
    while (!terminated_) {
        MSG msg;
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // 0 means WM_QUIT and -1 means a GetMessageW error; both end the loop.
        if (got == 0 || got == -1) {
            terminated_ = true;
            break;
        }
        HandleMessage(msg);
    }
}

void Application::Terminate() {
    terminated_ = true;
    // Posting WM_QUIT wakes a GetMessageW that is blocked in Run; the flag alone would not be seen
    // until the next message arrived.
    PostQuitMessage(0);
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT taken here is removed from the queue, so the flag is what makes an outer Run
        // stop.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        HandleMessage(msg);
    }
}

void Application::Restore() {
    if (mainForm_ && IsIconic(mainForm_->Handle())) ShowWindow(mainForm_->Handle(), SW_RESTORE);
    if (IsIconic(appWindow_)) ShowWindow(appWindow_, SW_RESTORE);
}

int Application::NextControlId() {
    int id = nextControlId_++;
    // For example, the call that returns 0x7FFF resets the counter, and the next call returns
    // 1000.
    if (nextControlId_ > kLastControlId) nextControlId_ = kFirstControlId;
    return id;
}

Dialogs& Application::GetDialogs() {
    // An injected Dialogs object set through SetDialogs takes precedence. Setting it back to null
    // falls back to the Win32 dialogs, which are created on first need.
    if (dialogs_) return *dialogs_;
    if (!win32Dialogs_) win32Dialogs_ = std::make_unique<Win32Dialogs>();
    return *win32Dialogs_;
}

void Application::SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

NotificationArea& Application::GetNotificationArea() {
    // The same injection rule applies here: a set area wins, otherwise the shell's area is created
    // on first need.
    if (notificationArea_) return *notificationArea_;
    if (!shellNotificationArea_) shellNotificationArea_ = std::make_unique<ShellNotificationArea>();
    return *shellNotificationArea_;
}

void Application::SetNotificationArea(NotificationArea* area) { notificationArea_ = area; }

int Application::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    // An empty caption uses the application's title.
    return GetDialogs().MessageBox(nullptr, text, caption.empty() ? title_ : caption, flags);
}

void Application::ShowMessage(const std::string& text) { GetDialogs().MessageBox(nullptr, text, title_, MB_OK); }

std::optional<std::string> Application::BrowseForFolder(const std::string& prompt) {
    return GetDialogs().BrowseForFolder(appWindow_, prompt);
}

void Application::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void Application::ShowException(const std::string& message) {
    try {
        std::wstring wide = Widen(message);
        std::string text = message;
        // A period is added when the last character sorts above '.'. For example, "not found" and
        // "is it?" get one, while text ending in '.', '!', ')' or a blank does not, and an empty
        // message gets none.
        if (!wide.empty() && wide.back() > L'.') text += ".";
        GetDialogs().MessageBox(nullptr, text, title_, MB_OK | MB_ICONERROR);
    } catch (...) {
        // The error box itself failed (no memory, a failing fake): nothing sensible is left to show.
    }
}

}  // namespace ui
