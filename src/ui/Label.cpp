// The label: a STATIC window that paints itself through a back buffer and fits its caption.
#include "ui/Label.h"

#include "platform/Text.h"
#include "ui/Detail.h"

using platform::Widen;

namespace ui {

using namespace detail;

Label::Label(WinControl* parent) : Control(parent) {
    width_ = 40;
    height_ = 14;
    CreateStock(L"STATIC", SS_LEFT | SS_NOTIFY, 0, "");
    FitToText();
}

void Label::CaptionChanged() {
    Control::CaptionChanged();
    FitToText();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void Label::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    Repaint();
}

void Label::SetAutoSize(bool v) {
    autoSize_ = v;
    FitToText();
}

void Label::FontChanged() {
    FitToText();
}

// A waiting label is fitted once, just before its window is made at the fitted size.
void Label::WaitingWindowCreating() { FitToText(true); }

void Label::FitToText(bool beforeCreation) {
    if (!autoSize_ || (!hwnd_ && !beforeCreation)) return;
    // Measured on the screen, as the window's own DC would measure, in the font the window gets.
    HDC dc = GetDC(nullptr);
    std::wstring text = Widen(caption_);
    RECT r{0, 0, 0, 0};
    {
        Selection f(dc, SharedFont(font_.name, font_.height, font_.bold));
        if (text.empty()) {
            TEXTMETRICW tm;
            GetTextMetricsW(dc, &tm);
            r.bottom = tm.tmHeight;
        } else {
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOCLIP);
        }
    }
    ReleaseDC(nullptr, dc);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    if (!hwnd_) return;
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (now.right - now.left == width_ && now.bottom - now.top == height_) return;
    SetWindowPos(hwnd_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Label::Reflect(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg == WM_COMMAND) {
        if (OnClick) OnClick(*this);
        result = 0;
        return true;
    }
    return false;
}

namespace {
// Labels paint themselves through a back buffer, so a moving or changing caption never flickers.
void PaintLabel(HWND hwnd, HFONT font, const std::wstring& text, COLORREF back, COLORREF fore) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    BackBuffer buf(dc, r.right, r.bottom);
    FillSolid(buf.Dc(), r, back);
    {
        Selection f(buf.Dc(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(buf.Dc(), TRANSPARENT);
        SetTextColor(buf.Dc(), fore);
        DrawTextW(buf.Dc(), text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_NOCLIP);
    }
    buf.CopyTo(dc, r);
    EndPaint(hwnd, &ps);
}
}  // namespace

bool Label::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (msg != WM_PAINT) return false;
    const Style& st = CurrentStyle();
    COLORREF back = transparent_ ? DefaultColor() : EffectiveColor();
    COLORREF fore = IsWindowEnabled(hwnd_) ? EffectiveTextColor(st.text) : st.disabledText;
    PaintLabel(hwnd_, hfont_, WindowTextOf(hwnd_), back, fore);
    result = 0;
    return true;
}

}  // namespace ui
