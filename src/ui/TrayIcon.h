// The notification-area icon: the application's icon, the application title as its tip. Re-added
// when Explorer restarts (the "TaskbarCreated" message), and reported visible only while the shell
// really shows it.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>

namespace ui {

class Form;
class PopupMenu;

// The shell's notification area: Shell_NotifyIconW in production, a fake in tests.
class NotificationArea {
public:
    virtual ~NotificationArea() = default;
    virtual bool Notify(DWORD action, NOTIFYICONDATAW& data) = 0;
    // Lets a message through the filter of an elevated window (ChangeWindowMessageFilterEx): the
    // shell's broadcasts come from a process of lower integrity.
    virtual void AllowMessage(HWND window, UINT msg) = 0;
};

class TrayIcon {
public:
    explicit TrayIcon(Form* owner);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();
    bool Visible() const { return visible_; }
    // Showing throws when the shell refuses the icon, and the icon then stays hidden.
    void SetVisible(bool v);
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t v) { tag_ = v; }
    void SetPopupMenu(PopupMenu* menu) { menu_ = menu; }
    std::function<void()> OnDblClick;

private:
    friend class Form;
    bool Notify(DWORD action);
    void FillData(NOTIFYICONDATAW& data) const;
    void HandleCallback(WPARAM wp, LPARAM lp);  // the icon's messages, through the owner form
    void Readd();                               // the shell restarted: show the icon again
    Form* owner_;
    bool visible_ = false;
    intptr_t tag_ = 0;
    PopupMenu* menu_ = nullptr;
    UINT id_ = 0;
    bool version4_ = false;
};

}  // namespace ui
