// The check box: an automatic BUTTON whose check state lives in the window (in the object while the
// window waits).
#include "ui/CheckBox.h"

namespace ui {

CheckBox::CheckBox(WinControl* parent) : Control(parent) {
    width_ = 97;
    height_ = 17;
    clickNotification_ = BN_CLICKED;
    CreateStock(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, "");
}

bool CheckBox::Checked() const {
    if (!hwnd_) return checked_;
    return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool v) {
    if (v == Checked()) return;
    if (!hwnd_) {
        checked_ = v;
        return;
    }
    SendMessageW(hwnd_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::WaitingWindowCreated() {
    if (checked_) SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
}

}  // namespace ui
