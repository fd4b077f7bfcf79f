// The memo: a multi-line EDIT, rebuilt when word wrap changes (an EDIT cannot switch it in place).
#include "ui/Memo.h"

#include "platform/Text.h"
#include "ui/Detail.h"
#include "ui/WinControl.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

using namespace detail;

Memo::Memo(WinControl* parent) : Control(parent) {
    width_ = 185;
    height_ = 89;
    Build();
}

void Memo::Build() {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
    if (!wordWrap_) style |= ES_AUTOHSCROLL | WS_HSCROLL;
    if (readOnly_) style |= ES_READONLY;
    CreateStock(L"EDIT", style, WS_EX_CLIENTEDGE, "");
}

void Memo::SetReadOnly(bool v) {
    readOnly_ = v;
    if (hwnd_) SendMessageW(hwnd_, EM_SETREADONLY, v ? TRUE : FALSE, 0);
}

// The window was noted with the style of the last Build; read-only may have changed since.
void Memo::WaitingWindowCreated() {
    if (readOnly_) SendMessageW(hwnd_, EM_SETREADONLY, TRUE, 0);
}

void Memo::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    std::string text = Text();
    left_ = Left();
    top_ = Top();
    width_ = Width();
    height_ = Height();
    HWND old = hwnd_;
    Unbind();
    if (old) DestroyWindow(old);
    Build();
    if (hwnd_) SetText(text);  // a waiting window has no text to carry over
    if (parent_ && align_ != Align::None) parent_->Realign();
}

std::string Memo::Text() const { return Narrow(WindowTextOf(hwnd_)); }

void Memo::SetText(const std::string& text) {
    EnsureWindow();
    std::wstring wide = Widen(text);
    if (wide == WindowTextOf(hwnd_)) return;
    SetWindowTextW(hwnd_, wide.c_str());
}

COLORREF Memo::DefaultColor() const { return CurrentStyle().window; }

// Window text whatever the message: a read-only memo asks as a STATIC does.
COLORREF Memo::TextColor(UINT) const { return EffectiveTextColor(CurrentStyle().windowText); }

}  // namespace ui
