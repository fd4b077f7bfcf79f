// Containers: Align layout of the children, and the children's notifications passed back to them.
#include "ui/WinControl.h"

#include <algorithm>

#include "ui/Detail.h"

namespace ui {

using namespace detail;

WinControl::WinControl(WinControl* parent) : Control(parent) {}

WinControl::~WinControl() {
    // Children that outlive their parent (declared in an unlucky order) must not reach back.
    for (Control* c : children_) c->parent_ = nullptr;
    children_.clear();
}

Control* WinControl::ChildByHandle(HWND hwnd) const {
    if (!hwnd) return nullptr;
    for (Control* c : children_)
        if (c->hwnd_ == hwnd) return c;
    return nullptr;
}

RECT WinControl::AlignArea() const {
    RECT r{};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

namespace {
int layoutHeld = 0;  // open LayoutBatch scopes (one thread owns every window)
}  // namespace

LayoutBatch::LayoutBatch(WinControl& root) : root_(root) { ++layoutHeld; }

LayoutBatch::~LayoutBatch() {
    if (--layoutHeld == 0) root_.RealignPending();
}

void WinControl::RealignPending() {
    // A parent's layout resizes its children, whose WM_SIZE lays them out at once and clears their mark.
    if (alignPending_) Realign();
    for (Control* c : std::vector<Control*>(children_))
        if (auto* w = dynamic_cast<WinControl*>(c)) w->RealignPending();
}

void WinControl::CreateChildWindows() {
    // The layout first, so that each window is made where it stays.
    Realign();
    // A hidden control waits too, as a page not shown: nothing of it is on the screen yet.
    for (Control* c : std::vector<Control*>(children_))
        if (c->visible_ && !c->DefersWindow()) c->CreateWaitingWindow();
    Realign();
}

void WinControl::CreateDeferredWindows() {
    for (Control* c : std::vector<Control*>(children_)) {
        if (c->waiting_ && !c->WaitsUntilShown()) c->EnsureWindow();
        if (auto* w = dynamic_cast<WinControl*>(c); w && w->hwnd_) w->CreateDeferredWindows();
    }
}

void WinControl::Realign() {
    if (!hwnd_) return;
    if (layoutHeld > 0) {
        alignPending_ = true;
        return;
    }
    alignPending_ = false;
    RECT area = AlignArea();
    // A control's share of the area is its size plus its margins; it is placed inside the margins.
    auto place = [](Control* c, int l, int t, int w, int h) {
        const RECT& m = c->margins_;
        c->left_ = l + m.left;
        c->top_ = t + m.top;
        c->width_ = std::max<int>(w - m.left - m.right, 0);
        c->height_ = std::max<int>(h - m.top - m.bottom, 0);
        c->PushBounds();
    };
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align kind : order) {
        for (Control* c : children_) {
            // A waiting child is placed too: its window is then made where it belongs.
            if (c->align_ != kind || !c->visible_ || (!c->hwnd_ && !c->waiting_ && !c->graphic_)) continue;
            int w = area.right - area.left, h = area.bottom - area.top;
            const int cw = c->width_ + c->margins_.left + c->margins_.right;
            const int ch = c->height_ + c->margins_.top + c->margins_.bottom;
            switch (kind) {
            case Align::Top:
                place(c, area.left, area.top, w, ch);
                area.top += ch;
                break;
            case Align::Bottom:
                place(c, area.left, area.bottom - ch, w, ch);
                area.bottom -= ch;
                break;
            case Align::Left:
                place(c, area.left, area.top, cw, h);
                area.left += cw;
                break;
            case Align::Right:
                place(c, area.right - cw, area.top, cw, h);
                area.right -= cw;
                break;
            default:
                place(c, area.left, area.top, w, h);
                break;
            }
        }
    }
}

void WinControl::PaintGraphicChildren(HDC dc) {
    for (Control* c : children_)
        if (c->graphic_ && c->visible_) c->PaintGraphic(dc);
}

bool WinControl::HasGraphicChildren() const {
    for (Control* c : children_)
        if (c->graphic_) return true;
    return false;
}

void WinControl::PaintBackground(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    FillSolid(dc, r, EffectiveColor());
}

bool WinControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        if (Control* c = ChildByHandle(reinterpret_cast<HWND>(lp))) return c->Reflect(msg, wp, lp, result);
        return false;
    case WM_NOTIFY:
        if (Control* c = ChildByHandle(reinterpret_cast<NMHDR*>(lp)->hwndFrom)) return c->Reflect(msg, wp, lp, result);
        return false;
    case WM_DRAWITEM:
        if (Control* c = ChildByHandle(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem))
            return c->Reflect(msg, wp, lp, result);
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        Control* c = ChildByHandle(reinterpret_cast<HWND>(lp));
        if (!c) return false;
        if (c->Reflect(msg, wp, lp, result)) return true;
        result = reinterpret_cast<LRESULT>(c->CtlColor(msg, reinterpret_cast<HDC>(wp)));
        return true;
    }
    case WM_SIZE:
        Realign();
        return false;
    case WM_PAINT: {
        if (!HasGraphicChildren()) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        PaintGraphicChildren(dc);
        EndPaint(hwnd_, &ps);
        result = 0;
        return true;
    }
    case WM_ERASEBKGND:
        PaintBackground(reinterpret_cast<HDC>(wp));
        result = 1;
        return true;
    default:
        return false;
    }
}

}  // namespace ui
