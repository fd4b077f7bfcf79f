// The check box: an automatic BUTTON whose check state lives in the window.
#include "ui/CheckBox.h"

namespace ui {

CheckBox::CheckBox(WinControl* parent) : Control(parent) {
    width_ = 97;
    height_ = 17;
    clickNotification_ = BN_CLICKED;
    CreateStock(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, "");
}

bool CheckBox::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool v) {
    if (v == Checked()) return;
    SendMessageW(hwnd_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace ui
