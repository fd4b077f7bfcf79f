// The bevel line: a shadow line beside a light one.
#include "ui/Bevel.h"

#include <algorithm>

#include "ui/Detail.h"
#include "ui/WinControl.h"

namespace ui {

using namespace detail;

Bevel::Bevel(WinControl* parent) : Control(parent) {
    width_ = 2;
    height_ = 2;
    CreateOwn(OwnClassName(), WS_CHILD | WS_VISIBLE, 0, parent ? parent->Handle() : nullptr);
}

bool Bevel::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT r;
    GetClientRect(hwnd_, &r);
    const Style& st = CurrentStyle();
    FillSolid(dc, r, EffectiveColor());
    bool horizontal = (r.right - r.left) >= (r.bottom - r.top);
    if (horizontal) {
        FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, st.bevelShadow);
        FillSolid(dc, RECT{r.left, r.top + 1, r.right, std::min<LONG>(r.top + 2, r.bottom)}, st.bevelLight);
    } else {
        FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, st.bevelShadow);
        FillSolid(dc, RECT{r.left + 1, r.top, std::min<LONG>(r.left + 2, r.right), r.bottom}, st.bevelLight);
    }
    EndPaint(hwnd_, &ps);
    return true;
}

}  // namespace ui
