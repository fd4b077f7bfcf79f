// The notification-area icon: added, removed and re-added through the shell, its clicks and menu
// routed through the owner form's window.
#include "ui/TrayIcon.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/PopupMenu.h"

using platform::Widen;

namespace ui {

// The id is one more than the highest id among the owner's icons, starting at 1, so it stays
// unique within a form even after one is removed: with icons 1, 2 and 3, removing 2 makes the next
// one 4. The shell's TaskbarCreated broadcast is let through to the owner's window so that it can
// reach an elevated window.
TrayIcon::TrayIcon(Form* owner) : owner_(owner) {
    UINT next = 1;
    for (TrayIcon* t : owner_->trayIcons_) next = std::max(next, t->id_ + 1);
    id_ = next;
    owner_->trayIcons_.push_back(this);
    Application& app = Application::Instance();
    app.GetNotificationArea().AllowMessage(owner_->Handle(), app.TaskbarCreatedMessage());
}

// The shell icon is deleted only while it is shown; the icon then leaves the owner's list so that
// the form holds no pointer to it.
TrayIcon::~TrayIcon() {
    if (visible_ && owner_) Notify(NIM_DELETE);
    if (owner_) {
        auto& list = owner_->trayIcons_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Zeroing first leaves every field that is not set at zero; the tip is cut to fit szTip,
// terminator included, and the stock application icon stands in when the application has no small
// icon.
void TrayIcon::FillData(NOTIFYICONDATAW& data) const {
    data = NOTIFYICONDATAW{};
    data.cbSize = sizeof(data);
    data.hWnd = owner_->Handle();
    data.uID = id_;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = Form::kTrayMessage;
    Application& app = Application::Instance();
    data.hIcon = app.SmallIcon() ? app.SmallIcon() : LoadIconW(nullptr, IDI_APPLICATION);
    std::wstring tip = Widen(app.Title());
    lstrcpynW(data.szTip, tip.c_str(), static_cast<int>(std::size(data.szTip)));
}

bool TrayIcon::Notify(DWORD action) {
    NotificationArea& area = Application::Instance().GetNotificationArea();
    NOTIFYICONDATAW data;
    FillData(data);
    if (!area.Notify(action, data)) return false;
    // Version 4 is asked for only after a successful add; version4_ decides how HandleCallback
    // unpacks wp and lp, and a refused NIM_SETVERSION still counts as a successful add.
    if (action == NIM_ADD) {
        data.uVersion = NOTIFYICON_VERSION_4;
        version4_ = area.Notify(NIM_SETVERSION, data);
    }
    return true;
}

void TrayIcon::SetVisible(bool v) {
    if (v == visible_ || !owner_) return;
    if (v) {
        if (!Notify(NIM_ADD)) throw std::runtime_error("Cannot create shell notification icon");
        visible_ = true;
    } else {
        // Cleared before the delete, so the icon is reported hidden even when the delete throws.
        visible_ = false;
        if (!Notify(NIM_DELETE)) throw std::runtime_error("Cannot remove shell notification icon");
    }
}

void TrayIcon::Readd() {
    // A failed re-add leaves visible_ false, so Visible() follows what the shell really shows.
    if (visible_ && owner_) visible_ = Notify(NIM_ADD);
}

void TrayIcon::HandleCallback(WPARAM wp, LPARAM lp) {
    // Under version 4, lp packs the event (low word) and the icon id (high word), and wp holds the
    // anchor point; under older versions wp is the id and lp is the event.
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
