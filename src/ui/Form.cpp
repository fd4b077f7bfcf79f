// Forms (top-level windows, modal loop), timers, pop-up menus and the notification-area icon.
#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Detail.h"

using platform::Widen;

namespace ui {

using namespace detail;

namespace {

constexpr UINT kTrayMessage = WM_APP + 0x2A0;

UINT TaskbarCreatedMessage() { return RegisterWindowMessageW(L"TaskbarCreated"); }

// Disables the thread's other enabled top-level windows while a modal form runs, and enables them
// again afterwards.
class TaskWindowsDisabler {
public:
    explicit TaskWindowsDisabler(HWND modal) : modal_(modal) {
        EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (HWND h : disabled_) EnableWindow(h, FALSE);
    }
    TaskWindowsDisabler(const TaskWindowsDisabler&) = delete;
    TaskWindowsDisabler& operator=(const TaskWindowsDisabler&) = delete;
    ~TaskWindowsDisabler() {
        for (HWND h : disabled_)
            if (IsWindow(h)) EnableWindow(h, TRUE);
    }

private:
    static BOOL CALLBACK Collect(HWND h, LPARAM self) {
        auto* me = reinterpret_cast<TaskWindowsDisabler*>(self);
        if (h != me->modal_ && IsWindowVisible(h) && IsWindowEnabled(h)) me->disabled_.push_back(h);
        return TRUE;
    }
    HWND modal_;
    std::vector<HWND> disabled_;
};

}  // namespace

// ---- Form ------------------------------------------------------------------------------------

Form::Form() : WinControl(nullptr) {
    visible_ = false;
    width_ = 400;
    height_ = 300;
    CreateOwn(FormClassName(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, nullptr);
    if (HICON icon = Application::Instance().Icon()) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

Form::~Form() {
    for (TrayIcon* t : trayIcons_) t->owner_ = nullptr;
}

void Form::SetCaption(const std::string& text) {
    caption_ = text;
    SetWindowTextW(hwnd_, Widen(text).c_str());
}

void Form::SetClientSize(int width, int height) {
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

void Form::ApplyFrame() {
    RECT client;
    GetClientRect(hwnd_, &client);
    LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    style &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
    style |= WS_CAPTION;
    if (sizeable_) style |= WS_THICKFRAME;
    if (systemMenu_) {
        style |= WS_SYSMENU;
        if (minimize_) style |= WS_MINIMIZEBOX;
        if (maximize_) style |= WS_MAXIMIZEBOX;
    }
    SetWindowLongW(hwnd_, GWL_STYLE, style);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(client.right, client.bottom);
}

void Form::SetVisible(bool v) {
    if (v) Show();
    else Hide();
}

void Form::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        PlaceOnScreen();
    }
    bool wasVisible = IsWindowVisible(hwnd_) != FALSE;
    visible_ = true;
    if (!wasVisible && OnShow) Application::Instance().Guard([&] { OnShow(*this); });
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
}

void Form::Hide() {
    visible_ = false;
    ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Showing() const { return IsWindowVisible(hwnd_) != FALSE; }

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

bool Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (OnMessage && OnMessage(msg, wp, lp, result)) return true;
    if (msg == kTrayMessage) {
        for (TrayIcon* t : std::vector<TrayIcon*>(trayIcons_)) t->HandleCallback(wp, lp);
        result = 0;
        return true;
    }
    if (msg == TaskbarCreatedMessage()) {
        for (TrayIcon* t : trayIcons_) {
            if (!t->visible_) continue;
            NOTIFYICONDATAW data;
            t->Notify(data, NIM_ADD);
        }
        result = 0;
        return true;
    }
    switch (msg) {
    case WM_CLOSE:
        Close();
        result = 0;
        return true;
    case WM_GETMINMAXINFO:
        return false;
    default:
        return WinControl::HandleMessage(msg, wp, lp, result);
    }
}

// ---- Timer -----------------------------------------------------------------------------------

Timer::Timer() { Arm(); }

Timer::~Timer() { Disarm(); }

void Timer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Disarm();
    Arm();
}

void Timer::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    if (v) Arm();
    else Disarm();
}

void Timer::Fire() {
    if (OnTimer) OnTimer(*this);
}

void Timer::Arm() {
    if (!enabled_ || interval_ == 0) return;
    id_ = reinterpret_cast<UINT_PTR>(this);
    SetTimer(Application::Instance().TimerWindow(), id_, interval_, nullptr);
}

void Timer::Disarm() {
    if (!id_) return;
    KillTimer(Application::Instance().TimerWindow(), id_);
    id_ = 0;
}

// ---- PopupMenu -------------------------------------------------------------------------------

void PopupMenu::Add(const std::string& caption, std::function<void()> onClick) {
    items_.push_back(MenuItem{caption, std::move(onClick)});
}

void PopupMenu::Click(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // A copy: the handler may change the menu.
    auto handler = items_[static_cast<size_t>(index)].onClick;
    if (handler) handler();
}

void PopupMenu::Popup(HWND owner, int x, int y) {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].caption == "-")
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING, i + 1, Widen(items_[i].caption).c_str());
    }
    SetForegroundWindow(owner);
    int cmd = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr);
    DestroyMenu(menu);
    PostMessageW(owner, WM_NULL, 0, 0);
    if (cmd > 0) Click(cmd - 1);
}

// ---- TrayIcon --------------------------------------------------------------------------------

TrayIcon::TrayIcon(Form* owner) : owner_(owner) {
    UINT next = 1;
    for (TrayIcon* t : owner_->trayIcons_) next = std::max(next, t->id_ + 1);
    id_ = next;
    owner_->trayIcons_.push_back(this);
}

TrayIcon::~TrayIcon() {
    if (visible_ && owner_) {
        NOTIFYICONDATAW data;
        Notify(data, NIM_DELETE);
    }
    if (owner_) {
        auto& list = owner_->trayIcons_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TrayIcon::FillData(NOTIFYICONDATAW& data) const {
    data = NOTIFYICONDATAW{};
    data.cbSize = sizeof(data);
    data.hWnd = owner_->Handle();
    data.uID = id_;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kTrayMessage;
    Application& app = Application::Instance();
    data.hIcon = app.Icon() ? app.Icon() : LoadIconW(nullptr, IDI_APPLICATION);
    std::wstring tip = Widen(app.Title());
    lstrcpynW(data.szTip, tip.c_str(), static_cast<int>(std::size(data.szTip)));
}

bool TrayIcon::Notify(NOTIFYICONDATAW& data, DWORD action) {
    FillData(data);
    if (!Shell_NotifyIconW(action, &data)) return false;
    if (action == NIM_ADD) {
        data.uVersion = NOTIFYICON_VERSION_4;
        version4_ = Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
    }
    return true;
}

void TrayIcon::SetVisible(bool v) {
    if (v == visible_ || !owner_) return;
    visible_ = v;
    NOTIFYICONDATAW data;
    if (v) {
        if (!Notify(data, NIM_ADD)) throw std::runtime_error("Cannot create shell notification icon");
    } else {
        if (!Notify(data, NIM_DELETE)) throw std::runtime_error("Cannot remove shell notification icon");
    }
}

void TrayIcon::HandleCallback(WPARAM wp, LPARAM lp) {
    UINT event = version4_ ? LOWORD(lp) : static_cast<UINT>(lp);
    UINT icon = version4_ ? HIWORD(lp) : static_cast<UINT>(wp);
    if (icon != id_ || !owner_) return;
    if (event == WM_LBUTTONDBLCLK) {
        if (OnDblClick) OnDblClick();
        return;
    }
    bool menuEvent = version4_ ? event == WM_CONTEXTMENU : event == WM_RBUTTONUP;
    if (menuEvent && menu_) {
        POINT pt;
        if (version4_) {
            pt.x = GET_X_LPARAM(wp);
            pt.y = GET_Y_LPARAM(wp);
        } else {
            GetCursorPos(&pt);
        }
        menu_->Popup(owner_->Handle(), pt.x, pt.y);
    }
}

}  // namespace ui
