// Private helpers of the toolkit: owning GDI wrappers, window classes and small text helpers.
#pragma once
#include <windows.h>

#include <string>
#include <utility>

#include "ui/Style.h"

namespace ui::detail {

// An owned GDI object (brush, font, pen, bitmap), deleted with the wrapper.
template <class H>
class GdiHandle {
public:
    GdiHandle() = default;
    explicit GdiHandle(H h) : h_(h) {}
    GdiHandle(const GdiHandle&) = delete;
    GdiHandle& operator=(const GdiHandle&) = delete;
    GdiHandle(GdiHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    GdiHandle& operator=(GdiHandle&& o) noexcept {
        if (this != &o) Reset(std::exchange(o.h_, nullptr));
        return *this;
    }
    ~GdiHandle() { Reset(); }
    void Reset(H h = nullptr) {
        if (h_) DeleteObject(h_);
        h_ = h;
    }
    H Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    H h_ = nullptr;
};

using Brush = GdiHandle<HBRUSH>;
using Pen = GdiHandle<HPEN>;
using Bitmap = GdiHandle<HBITMAP>;
using FontHandle = GdiHandle<HFONT>;

// Selects an object into a DC for the scope and puts the previous one back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A memory DC with a bitmap of the given size: paint there, then copy to the screen in one step.
class BackBuffer {
public:
    BackBuffer(HDC target, int width, int height);
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    ~BackBuffer();
    HDC Dc() const { return dc_; }
    void CopyTo(HDC target, const RECT& area) const;

private:
    HDC dc_ = nullptr;
    Bitmap bitmap_;
    HGDIOBJ old_ = nullptr;
};

HFONT CreateFontFor(const std::string& name, int height, bool bold);
// One font object per face for the whole process, shared by every window that shows the face (a
// window takes the font object, it does not own it). A process shows a handful of faces.
HFONT SharedFont(const std::string& name, int height, bool bold);
void FillSolid(HDC dc, const RECT& r, COLORREF c);
std::wstring WindowTextOf(HWND hwnd);

// Our window classes; the procedure binds the object given in lpCreateParams at WM_NCCREATE.
const wchar_t* OwnClassName();
const wchar_t* FormClassName();
const wchar_t* GridClassName();

const Style& CurrentStyle();

// Subclassing of a stock window (EDIT, BUTTON, ...): its procedure is replaced by `proc` and the
// object that handles it is kept in GWLP_USERDATA, which the stock classes leave to the program.
// The common controls' subclass chain would find the object through a window property instead, a
// round trip to the window server on every message under Wine. The replaced procedure is kept for
// StockProcOf.
void Subclass(HWND hwnd, WNDPROC proc, void* owner);
// Forgets the owner, and puts the stock procedure back if the window still runs `proc`. When a
// procedure was chained after ours, ours stays in the chain: it then passes every message to the
// stock one (PassToStock). `destroyed`: at WM_NCDESTROY, when nothing will come any more.
void Unsubclass(HWND hwnd, WNDPROC proc, bool destroyed = false);
// The stock procedure a subclassed window had, for passing messages on; null when unknown.
WNDPROC StockProcOf(HWND hwnd);
// For our procedure in the chain of a window whose owner is gone: the stock procedure's answer.
LRESULT PassToStock(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
template <class T>
T* SubclassOwner(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace ui::detail
