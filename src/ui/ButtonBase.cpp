// The owner-drawn button face shared by toolbar and dialog buttons.
#include "ui/ButtonBase.h"

#include "platform/Text.h"
#include "ui/Detail.h"

using platform::Widen;

namespace ui {

using namespace detail;

namespace {

// A push button face: flat (toolbar) or framed (dialog button).
void DrawButtonFace(const DRAWITEMSTRUCT& dis, const std::wstring& text, HFONT font, COLORREF back,
                    COLORREF textColor, bool flat, bool hot) {
    const Style& st = CurrentStyle();
    RECT rc = dis.rcItem;
    // The face is drawn into an off-screen buffer as large as the item rectangle's right and
    // bottom edges, and only the final call copies it to the button's DC in one step.
    BackBuffer buf(dis.hDC, rc.right, rc.bottom);
    HDC dc = buf.Dc();
    bool pressed = (dis.itemState & ODS_SELECTED) != 0;
    bool disabled = (dis.itemState & ODS_DISABLED) != 0;
    // A pressed button wins over a hot one, and hot counts only while enabled; otherwise a flat
    // button takes its container's colour and a framed one the style's face. For example, a flat,
    // enabled button under the mouse and not pressed gets buttonHot.
    COLORREF face = pressed ? st.buttonDown : (hot && !disabled) ? st.buttonHot : flat ? back : st.face;
    FillSolid(dc, rc, face);
    // Dialog buttons are always framed; flat toolbar buttons get a frame only while pressed or hot
    // and enabled.
    if (!flat || pressed || (hot && !disabled)) {
        Brush frame(CreateSolidBrush(st.buttonBorder));
        FrameRect(dc, &rc, frame.Get());
    }
    RECT textRect = rc;
    // A pressed caption moves one pixel right and down.
    if (pressed) OffsetRect(&textRect, 1, 1);
    Selection fontSel(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? st.disabledText : textColor);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Only framed buttons show a focus rectangle, drawn three pixels inside the edge.
    if ((dis.itemState & ODS_FOCUS) && !flat) {
        RECT f = rc;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
    buf.CopyTo(dis.hDC, rc);
}

}  // namespace

ButtonBase::ButtonBase(WinControl* parent, int width, int height, DWORD style) : Control(parent) {
    width_ = width;
    height_ = height;
    // Owner drawing makes the parent send WM_DRAWITEM, which comes back through Reflect to
    // DrawButtonFace; the caption starts empty.
    CreateStock(L"BUTTON", BS_OWNERDRAW | style, 0, "");
}

void ButtonBase::CaptionChanged() {
    Control::CaptionChanged();
    // DrawButtonFace paints caption_ itself, so invalidating the button makes the next WM_DRAWITEM
    // show the new text.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ButtonBase::Click() {
    if (enabled_ && OnClick) OnClick(*this);
}

COLORREF ButtonBase::DefaultTextColor() const { return CurrentStyle().text; }

bool ButtonBase::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
        DrawButtonFace(*reinterpret_cast<DRAWITEMSTRUCT*>(lp), Widen(caption_), hfont_, EffectiveColor(),
                       EffectiveTextColor(DefaultTextColor()), Flat(), Hot());
        result = TRUE;
        return true;
    }
    // Click checks enabled_ again, so a disabled button never runs OnClick.
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        Click();
        result = 0;
        return true;
    }
    return false;
}

}  // namespace ui
