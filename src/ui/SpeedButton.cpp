// The flat toolbar button: tracks the mouse to light up while it is over the button.
#include "ui/SpeedButton.h"

#include "ui/Style.h"

namespace ui {

SpeedButton::SpeedButton(WinControl* parent) : ButtonBase(parent, 70, 32, 0) {}

COLORREF SpeedButton::DefaultTextColor() const { return kNavy; }

bool SpeedButton::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!hot_) {
            hot_ = true;
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
            TrackMouseEvent(&tme);
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return false;
    case WM_MOUSELEAVE:
        hot_ = false;
        InvalidateRect(hwnd_, nullptr, FALSE);
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    default:
        return false;
    }
}

}  // namespace ui
