// The edit box: its text lives in the window; typed characters pass the key-press event first.
#include "ui/Edit.h"


#include "platform/Text.h"
#include "ui/Detail.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

using namespace detail;

Edit::Edit(WinControl* parent) : Control(parent) {
    width_ = 121;
    height_ = 21;
    CreateStock(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, "");
}

// While the window waits the text is held as the caption, which the window is then made with.
std::string Edit::Text() const { return hwnd_ ? Narrow(WindowTextOf(hwnd_)) : caption_; }

// The same text again changes nothing and raises no change event, as with the old platform.
void Edit::SetText(const std::string& text) {
    if (!hwnd_ && waiting_) {
        caption_ = text;
        return;
    }
    std::wstring wide = Widen(text);
    if (wide == WindowTextOf(hwnd_)) return;
    SetWindowTextW(hwnd_, wide.c_str());
}

void Edit::SetReadOnly(bool v) {
    readOnly_ = v;
    if (hwnd_) SendMessageW(hwnd_, EM_SETREADONLY, v ? TRUE : FALSE, 0);
}

void Edit::WaitingWindowCreated() {
    if (readOnly_) SendMessageW(hwnd_, EM_SETREADONLY, TRUE, 0);
}

COLORREF Edit::DefaultColor() const { return CurrentStyle().window; }

// Window text whatever the message (a read-only box asks as a STATIC does); greyed when disabled.
COLORREF Edit::TextColor(UINT) const {
    const Style& st = CurrentStyle();
    return IsWindowEnabled(hwnd_) ? EffectiveTextColor(st.windowText) : st.disabledText;
}

bool Edit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_CHAR || !OnKeyPress) return false;
    wchar_t key = static_cast<wchar_t>(wp);
    OnKeyPress(*this, key);
    if (key == 0) {
        result = 0;
        return true;
    }
    result = CallStock(msg, key, lp);
    return true;
}

bool Edit::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != WM_COMMAND) return false;
    if (HIWORD(wp) == EN_CHANGE && OnChange) OnChange(*this);
    result = 0;
    return true;
}

}  // namespace ui
