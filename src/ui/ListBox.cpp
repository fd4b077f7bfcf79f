// The list box: a LISTBOX whose items live in the window.
#include "ui/ListBox.h"

#include "platform/Text.h"
#include "ui/Detail.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

using namespace detail;

// A selection change counts as a click. LBS_NOINTEGRALHEIGHT keeps the height as set rather than
// rounding it to whole items.
ListBox::ListBox(WinControl* parent) : Control(parent) {
    width_ = 121;
    height_ = 97;
    clickNotification_ = LBN_SELCHANGE;
    CreateStock(L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, "");
}

// The items live in the window: a waiting window is created for them.
void ListBox::AddItem(const std::string& text) {
    EnsureWindow();
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}
void ListBox::Clear() { SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0); }
int ListBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }
// An index out of range gives LB_ERR and an empty string. The buffer has one extra slot for the
// terminator and is then cut back to the reported length.
std::string ListBox::Item(int index) const {
    LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return Narrow(text);
}
int ListBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }
void ListBox::SetItemIndex(int index) {
    EnsureWindow();
    SendMessageW(hwnd_, LB_SETCURSEL, index, 0);
}
// The background uses the window colour, as edit fields do.
COLORREF ListBox::DefaultColor() const { return CurrentStyle().window; }

}  // namespace ui
