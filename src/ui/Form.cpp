// Forms: top-level windows, their frame and place on the screen, the modal loop, and the messages of
// their notification-area icons.
#include "ui/Form.h"

#include <stdexcept>

#include "ui/Application.h"
#include "ui/Detail.h"
#include "ui/TrayIcon.h"

namespace ui {

using namespace detail;

namespace {

// Disables the thread's other enabled top-level windows while a modal form runs, and enables them
// again afterwards.
class TaskWindowsDisabler {
public:
    // All matching windows are collected first and disabled only afterwards, outside the
    // enumeration. Hidden or already-disabled windows are never collected, so they keep their
    // state when the modal form ends.
    explicit TaskWindowsDisabler(HWND modal) : modal_(modal) {
        EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (HWND h : disabled_) EnableWindow(h, FALSE);
    }
    TaskWindowsDisabler(const TaskWindowsDisabler&) = delete;
    TaskWindowsDisabler& operator=(const TaskWindowsDisabler&) = delete;
    // Windows destroyed while the modal form ran are skipped.
    ~TaskWindowsDisabler() {
        for (HWND h : disabled_)
            if (IsWindow(h)) EnableWindow(h, TRUE);
    }

private:
    // Returning `TRUE` lets the enumeration visit every top-level window of the thread.
    static BOOL CALLBACK Collect(HWND h, LPARAM self) {
        auto* me = reinterpret_cast<TaskWindowsDisabler*>(self);
        if (h != me->modal_ && IsWindowVisible(h) && IsWindowEnabled(h)) me->disabled_.push_back(h);
        return TRUE;
    }
    HWND modal_;
    std::vector<HWND> disabled_;
};

}  // namespace

namespace {
// The timer, shortly after the first appearance, that makes the windows still waiting (pages not
// shown yet).
constexpr UINT_PTR kCreateDeferredWindows = 0x2A1;
}  // namespace

// These fields are set before `CreateOwn`, so the window is made hidden and at 400 by 300. The
// application's icons are applied only when it has them.
Form::Form(ChildWindows children) : WinControl(nullptr) {
    holdChildren_ = children == ChildWindows::AfterOnCreate;
    visible_ = false;
    width_ = 400;
    height_ = 300;
    CreateOwn(FormClassName(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, nullptr);
    Application& app = Application::Instance();
    if (HICON icon = app.Icon()) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (HICON icon = app.SmallIcon()) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

// The flag is cleared before creating the windows, so the repeated calls from `Show` do nothing;
// for `AtOnce` forms the flag is false from the start.
void Form::CreateHeldWindows() {
    if (!holdChildren_) return;
    holdChildren_ = false;
    CreateChildWindows();
}

// Each icon's back-pointer is cleared so the icon no longer reaches the freed form.
Form::~Form() {
    for (TrayIcon* t : trayIcons_) t->owner_ = nullptr;
}

// The client size is converted to a window size with the current styles. For example, if the frame
// adds 16 horizontally and 39 vertically, a 400 by 300 client gives a 416 by 339 window. A
// visible, non-designed form is centred again.
void Form::SetClientSize(int width, int height) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.right == width && client.bottom == height) return;
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (position_ != FormPosition::Designed && IsWindowVisible(hwnd_)) PlaceOnScreen();
}

void Form::SetPosition(FormPosition p) {
    position_ = p;
    if (IsWindowVisible(hwnd_)) PlaceOnScreen();
}

// Both centred positions use the primary screen's size; for example, a 416-wide window on a
// 1920-wide screen gets x = 752.
void Form::PlaceOnScreen() {
    if (position_ == FormPosition::Designed) return;
    RECT r;
    GetWindowRect(hwnd_, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
    systemMenu_ = systemMenu;
    minimize_ = minimize;
    maximize_ = maximize;
    ApplyFrame();
}

void Form::SetSizeable(bool v) {
    sizeable_ = v;
    ApplyFrame();
}

// The client rectangle is taken first so the client size survives the frame change. The minimize
// and maximize boxes need the system menu. `SWP_FRAMECHANGED` makes the system recompute the
// non-client area.
void Form::ApplyFrame() {
    RECT client;
    GetClientRect(hwnd_, &client);
    const LONG before = GetWindowLongW(hwnd_, GWL_STYLE);
    LONG style = before;
    style &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
    style |= WS_CAPTION;
    if (sizeable_) style |= WS_THICKFRAME;
    if (systemMenu_) {
        style |= WS_SYSMENU;
        if (minimize_) style |= WS_MINIMIZEBOX;
        if (maximize_) style |= WS_MAXIMIZEBOX;
    }
    if (style == before) return;  // the frame it has: nothing to change, nothing to move
    SetWindowLongW(hwnd_, GWL_STYLE, style);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(client.right, client.bottom);
}

void Form::SetVisible(bool v) {
    if (v) Show();
    else Hide();
}

// Held windows are made before the first placement and showing. `OnShow` runs only on a
// hidden-to-visible change, before the window appears. `UpdateWindow` paints at once.
void Form::Show() {
    CreateHeldWindows();
    if (!shownOnce_) {
        shownOnce_ = true;
        PlaceOnScreen();
    }
    bool wasVisible = IsWindowVisible(hwnd_) != FALSE;
    visible_ = true;
    if (!wasVisible && OnShow) Application::Instance().Guard([&] { OnShow(*this); });
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    // Once the form has been painted, the windows that still wait are made just after the thread
    // first goes idle: the system puts what was painted on the screen then, not before.
    if (!deferredTimerSet_) {
        deferredTimerSet_ = true;
        SetTimer(hwnd_, kCreateDeferredWindows, USER_TIMER_MINIMUM, nullptr);
    }
}

void Form::Hide() {
    visible_ = false;
    ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Showing() const { return IsWindowVisible(hwnd_) != FALSE; }

// A modal form only gets a result, which ends `ShowModal`'s loop; other forms are hidden, not
// destroyed.
void Form::Close() {
    Application& app = Application::Instance();
    if (app.MainForm() == this) {
        app.Terminate();
    } else if (inModal_) {
        modalResult_ = IDCANCEL;
    } else {
        Hide();
    }
}

// A modal result of 0 means "still running", so `SetModalResult(0)` does not end the loop. The
// loop also ends on termination, `WM_QUIT` or a `GetMessageW` error, each giving `IDCANCEL`.
int Form::ShowModal() {
    if (inModal_) throw std::logic_error("The form is already shown modally");
    Application& app = Application::Instance();
    modalResult_ = 0;
    inModal_ = true;
    HWND previous = GetActiveWindow();
    {
        TaskWindowsDisabler disabler(hwnd_);
        Show();
        SetActiveWindow(hwnd_);
        while (modalResult_ == 0) {
            if (app.Terminated()) {
                modalResult_ = IDCANCEL;
                break;
            }
            MSG msg;
            BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {  // WM_QUIT: end this loop and let the outer loop see it too
                PostQuitMessage(static_cast<int>(msg.wParam));
                modalResult_ = IDCANCEL;
                break;
            }
            if (got == -1) {
                modalResult_ = IDCANCEL;
                break;
            }
            app.HandleMessage(msg);
        }
    }
    // This runs after the disabler's scope has re-enabled the other windows, since a disabled
    // window could not be activated.
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    Hide();
    inModal_ = false;
    return modalResult_;
}

void Form::SetModalResult(int r) { modalResult_ = r; }

void Form::RunOnDestroy() {
    if (destroyRun_) return;
    destroyRun_ = true;
    if (OnDestroy) Application::Instance().Guard([&] { OnDestroy(*this); });
}

LONG Form::ExStyle() const { return GetWindowLongW(hwnd_, GWL_EXSTYLE); }

void Form::SetExStyle(LONG style) { SetWindowLongW(hwnd_, GWL_EXSTYLE, style); }

// `OnMessage` comes first, so it can take over any message, `WM_CLOSE` included. The tray loop
// iterates over a copy because a handler may add or remove icons. `WM_CLOSE` never reaches default
// handling, so closing does not destroy the window.
bool Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (OnMessage && OnMessage(msg, wp, lp, result)) return true;
    if (msg == kTrayMessage) {
        for (TrayIcon* t : std::vector<TrayIcon*>(trayIcons_)) t->HandleCallback(wp, lp);
        result = 0;
        return true;
    }
    if (msg == Application::Instance().TaskbarCreatedMessage()) {
        for (TrayIcon* t : trayIcons_) t->Readd();
        result = 0;
        return true;
    }
    switch (msg) {
    case WM_CLOSE:
        Close();
        result = 0;
        return true;
    case WM_TIMER:
        // Other timers go to the base class. This one is killed at once, so the waiting windows
        // are made only once.
        if (wp != kCreateDeferredWindows) return WinControl::HandleMessage(msg, wp, lp, result);
        KillTimer(hwnd_, kCreateDeferredWindows);
        CreateDeferredWindows();
        result = 0;
        return true;
    default:
        return WinControl::HandleMessage(msg, wp, lp, result);
    }
}

}  // namespace ui
