// The toolkit's private helpers: back buffers, fonts, solid fills, window text and class names.
#include "ui/Detail.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/Text.h"
#include "ui/Application.h"

using platform::Widen;

namespace ui::detail {

// The bitmap is made compatible with the target DC, not with the new memory DC, whose own default
// bitmap is monochrome. A zero or negative size is raised to 1 so that creation still gets a valid
// size; for example, 0 by 300 becomes 1 by 300.
BackBuffer::BackBuffer(HDC target, int width, int height) {
    dc_ = CreateCompatibleDC(target);
    bitmap_.Reset(CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1)));
    old_ = SelectObject(dc_, bitmap_.Get());
}

// The original bitmap is selected back before the DC is deleted. `bitmap_` is destroyed only after
// this body runs, so the bitmap is deleted once nothing holds it selected.
BackBuffer::~BackBuffer() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
}

// The same rectangle is read from the buffer and written to the target, so the buffer shares the
// target's coordinates. For example, {10,20,110,70} copies 100 by 50 pixels from (10,20) to
// (10,20).
void BackBuffer::CopyTo(HDC target, const RECT& area) const {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_, area.left,
           area.top, SRCCOPY);
}

// A negative height asks GDI for that character height without internal leading; for example, 12
// is passed as -12.
HFONT CreateFontFor(const std::string& name, int height, bool bold) {
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Widen(name).c_str());
}

// `operator[]` creates an empty entry on the first lookup of a key. If creation fails, the entry
// stays empty and the next call tries again. The fonts are freed only at static destruction.
HFONT SharedFont(const std::string& name, int height, bool bold) {
    static std::map<std::tuple<std::string, int, bool>, FontHandle> fonts;
    FontHandle& font = fonts[{name, height, bold}];
    if (!font) font.Reset(CreateFontFor(name, height, bold));
    return font.Get();
}

// With `ETO_OPAQUE` and no characters, `ExtTextOutW` fills the rectangle with the background
// colour, so no brush is needed. The old colour is put back so later text output is unaffected.
void FillSolid(HDC dc, const RECT& r, COLORREF c) {
    COLORREF old = SetBkColor(dc, c);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

namespace {
// The stock procedure of each subclassed window (kept here, not in a window property, which would
// cost a server round trip per message under Wine). One thread owns every window.
std::map<HWND, WNDPROC>& StockProcs() {
    static std::map<HWND, WNDPROC> procs;
    return procs;
}
}  // namespace

// The owner is stored before the procedure is swapped, so the first message the new procedure gets
// can already find its owner.
void Subclass(HWND hwnd, WNDPROC proc, void* owner) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    StockProcs()[hwnd] =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

// The map entry is kept when another procedure sits after ours, so `PassToStock` can still forward
// messages. The owner is cleared in every case, so `SubclassOwner` then returns null.
void Unsubclass(HWND hwnd, WNDPROC proc, bool destroyed) {
    const WNDPROC stock = StockProcOf(hwnd);
    const bool ours = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == proc;
    if (ours && stock) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stock));
    if ((ours && stock) || destroyed) StockProcs().erase(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

WNDPROC StockProcOf(HWND hwnd) {
    auto it = StockProcs().find(hwnd);
    return it == StockProcs().end() ? nullptr : it->second;
}

// The procedure is looked up before erasing, so `WM_NCDESTROY` still reaches it. Erasing then
// keeps a reused handle value from finding a stale entry. Unknown windows get `DefWindowProcW`.
LRESULT PassToStock(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const WNDPROC stock = StockProcOf(hwnd);
    if (msg == WM_NCDESTROY) StockProcs().erase(hwnd);
    return stock ? CallWindowProcW(stock, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// For "abc", the length is 3, the buffer holds 4, the copy returns 3, and the string is resized to
// 3. A negative count from a failed copy yields an empty string.
std::wstring WindowTextOf(HWND hwnd) {
    if (!hwnd) return {};
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

const wchar_t* OwnClassName() { return L"MorvantaControl"; }
const wchar_t* FormClassName() { return L"MorvantaForm"; }
const wchar_t* GridClassName() { return L"MorvantaGrid"; }

const Style& CurrentStyle() { return Application::Instance().CurrentStyle(); }

}  // namespace ui::detail
