// The panel: an optional one-pixel bevel and a caption centred in it.
#include "ui/Panel.h"

#include "platform/Text.h"
#include "ui/Detail.h"

using platform::Widen;

namespace ui {

using namespace detail;

// The window is made at once in the panel's own class. WS_EX_CONTROLPARENT lets dialog Tab
// navigation step into its children.
Panel::Panel(WinControl* parent) : WinControl(parent) {
    CreateOwn(OwnClassName(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
              ParentWindow());
}

// The panel stops following its parent's font and applies the given one.
Panel::Panel(WinControl* parent, const Font& font) : Panel(parent) {
    font_ = font;
    parentFont_ = false;
    ApplyFont();
}

// Realign comes before the repaint because AlignArea shrinks by the bevel, which moves aligned
// children.
void Panel::SetBevel(BevelKind outer) {
    if (outer == bevel_) return;
    bevel_ = outer;
    Realign();
    Repaint();
}

void Panel::CaptionChanged() {
    Control::CaptionChanged();
    Repaint();
}

// A caption set while the window waited is handed to the new window once.
void Panel::WaitingWindowCreated() {
    if (!caption_.empty()) Control::CaptionChanged();
}

// A bevel takes one pixel on each side: a 200×100 client gives children the area 1,1 to 199,99.
RECT Panel::AlignArea() const {
    RECT r = WinControl::AlignArea();
    if (bevel_ != BevelKind::None) InflateRect(&r, -1, -1);
    return r;
}

bool Panel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        const Style& st = CurrentStyle();
        if (bevel_ != BevelKind::None) {
            // Lowered puts the shadow on the top and left and the light on the bottom and right;
            // raised swaps them.
            COLORREF tl = bevel_ == BevelKind::Lowered ? st.bevelShadow : st.bevelLight;
            COLORREF br = bevel_ == BevelKind::Lowered ? st.bevelLight : st.bevelShadow;
            FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, tl);
            FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
            FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
            FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
        }
        if (!caption_.empty()) {
            std::wstring text = Widen(caption_);
            Selection f(dc, hfont_ ? static_cast<HGDIOBJ>(hfont_) : GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, EffectiveTextColor(st.text));
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // Graphic children are painted after the caption, so they draw over it.
        PaintGraphicChildren(dc);
        EndPaint(hwnd_, &ps);
        return true;
    }
    return WinControl::HandleMessage(msg, wp, lp, result);
}

}  // namespace ui
