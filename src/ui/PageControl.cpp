// The page control: a common-controls tab control whose tabs follow the visible pages.
#include "ui/PageControl.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/Text.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

PageControl::PageControl(WinControl* parent) : WinControl(parent) {
    width_ = 289;
    height_ = 193;
    CreateStock(WC_TABCONTROLW, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP, WS_EX_CONTROLPARENT, "");
}

int PageControl::PageCount() const { return static_cast<int>(pages_.size()); }

TabSheet* PageControl::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int PageControl::ActivePageIndex() const { return active_; }
TabSheet* PageControl::ActivePage() const { return Page(active_); }

void PageControl::SetActivePageIndex(int index) {
    active_ = (index >= 0 && index < PageCount()) ? index : -1;
    SyncTabs();
    LayoutPages();
}

void PageControl::AddPage(TabSheet* page) {
    pages_.push_back(page);
    if (active_ < 0 && page->TabVisible()) active_ = PageCount() - 1;
    SyncTabs();
    LayoutPages();
}

void PageControl::RemovePage(TabSheet* page) {
    int index = page->PageIndex();
    if (index < 0) return;
    pages_.erase(pages_.begin() + index);
    if (active_ == index) active_ = PageCount() > 0 ? std::min(index, PageCount() - 1) : -1;
    else if (active_ > index) --active_;
    SyncTabs();
    LayoutPages();
}

void PageControl::SyncTabs() {
    if (!hwnd_) return;
    std::vector<Tab> wanted;
    int selected = -1;
    for (int i = 0; i < PageCount(); ++i) {
        TabSheet* p = pages_[static_cast<size_t>(i)];
        if (!p->TabVisible()) continue;
        if (i == active_) selected = static_cast<int>(wanted.size());
        wanted.push_back({i, p->Caption()});
    }
    // Only the tabs between the unchanged head and the unchanged tail are replaced: each tab
    // message makes the control measure its tabs and its scroll arrows again.
    size_t head = 0;
    while (head < tabs_.size() && head < wanted.size() && tabs_[head] == wanted[head]) ++head;
    size_t tail = 0;
    while (tail < tabs_.size() - head && tail < wanted.size() - head &&
           tabs_[tabs_.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    for (size_t n = tabs_.size() - head - tail; n > 0; --n) SendMessageW(hwnd_, TCM_DELETEITEM, head, 0);
    for (size_t k = head; k < wanted.size() - tail; ++k) {
        std::wstring text = Widen(wanted[k].caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text.data();
        item.lParam = wanted[k].page;
        SendMessageW(hwnd_, TCM_INSERTITEMW, k, reinterpret_cast<LPARAM>(&item));
    }
    tabs_ = std::move(wanted);
    if (SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0) != selected) SendMessageW(hwnd_, TCM_SETCURSEL, selected, 0);
    // The focused tab does not follow the selection by itself and would stay outlined where an
    // earlier selection was. Clearing it also clears the selection, so that is set again before the
    // focus moves to it (from no focus, which raises no selection-change notice).
    if (SendMessageW(hwnd_, TCM_GETCURFOCUS, 0, 0) != selected) {
        SendMessageW(hwnd_, TCM_SETCURFOCUS, static_cast<WPARAM>(-1), 0);
        SendMessageW(hwnd_, TCM_SETCURSEL, selected, 0);
        SendMessageW(hwnd_, TCM_SETCURFOCUS, selected, 0);
    }
}

// Made after its pages were added: the tabs and the page shown come now.
void PageControl::WaitingWindowCreated() {
    SyncTabs();
    LayoutPages();
}

RECT PageControl::AlignArea() const {
    RECT r{};
    if (!hwnd_) return r;
    GetClientRect(hwnd_, &r);
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

void PageControl::LayoutPages() {
    if (!hwnd_) return;
    RECT r = AlignArea();
    const int width = std::max<int>(r.right - r.left, 0), height = std::max<int>(r.bottom - r.top, 0);
    for (int i = 0; i < PageCount(); ++i) {
        TabSheet* sheet = pages_[static_cast<size_t>(i)];
        const bool show = i == active_;
        // A page whose window waits gets it when it is first shown.
        if (show) sheet->ShowingFirstTime();
        HWND page = sheet->hwnd_;
        if (!page) continue;
        // A page already where it belongs, shown or hidden as it should be, is left alone.
        RECT now{};
        GetWindowRect(page, &now);
        MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&now), 2);
        const bool shown = (GetWindowLongW(page, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown == show && now.left == r.left && now.top == r.top && now.right - now.left == width &&
            now.bottom - now.top == height)
            continue;
        SetWindowPos(page, HWND_TOP, r.left, r.top, width, height,
                     SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

std::vector<std::string> PageControl::VisibleTabCaptions() const {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessageW(hwnd_, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[512] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = 511;
        SendMessageW(hwnd_, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        out.push_back(Narrow(item.pszText ? item.pszText : L""));
    }
    return out;
}

bool PageControl::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return false;
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr->code != TCN_SELCHANGE) return false;
    int tab = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    if (tab >= 0 && SendMessageW(hwnd_, TCM_GETITEMW, tab, reinterpret_cast<LPARAM>(&item))) {
        active_ = static_cast<int>(item.lParam);
        LayoutPages();
        if (OnChange) OnChange(*this);
    }
    result = 0;
    return true;
}

bool PageControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_SIZE:
        LayoutPages();
        return false;
    case WM_ERASEBKGND:
    case WM_PAINT:
        return false;
    default:
        return WinControl::HandleMessage(msg, wp, lp, result);
    }
}

}  // namespace ui
