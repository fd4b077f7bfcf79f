// The pop-up menu: a Win32 menu tracked with TPM_RETURNCMD, whose choice runs the item's handler.
#include "ui/PopupMenu.h"

#include "platform/Text.h"

using platform::Widen;

namespace ui {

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
    // In front first, or the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    int cmd = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr);
    DestroyMenu(menu);
    PostMessageW(owner, WM_NULL, 0, 0);
    if (cmd > 0) Click(cmd - 1);
}

}  // namespace ui
