// Controls: the base that binds an object to its window, containers with Align, and the stock
// controls (labels, buttons, edits, check boxes, lists, memo, pages).
#include "ui/Controls.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Detail.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

namespace detail {

// Makes a memory DC and a bitmap compatible with the target. Callers pass a client rect's right
// and bottom, so drawing can use the target's own coordinates. Each size is raised to at least 1,
// so an empty area still gets a bitmap to select.
BackBuffer::BackBuffer(HDC target, int width, int height) {
    dc_ = CreateCompatibleDC(target);
    bitmap_.Reset(CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1)));
    old_ = SelectObject(dc_, bitmap_.Get());
}

// Puts the DC's original object back before the DC is deleted. The bitmap is then no longer
// selected when bitmap_ is released after this body runs.
BackBuffer::~BackBuffer() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
}

// Copies from the same offsets it copies to, because the buffer was painted in the target's
// coordinates.
void BackBuffer::CopyTo(HDC target, const RECT& area) const {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_, area.left,
           area.top, SRCCOPY);
}

// A negative height asks GDI to match the character height in pixels rather than the cell height.
// The caller owns the returned font and must delete it.
HFONT CreateFontFor(const std::string& name, int height, bool bold) {
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Widen(name).c_str());
}

// ExtTextOut with ETO_OPAQUE and no text fills the rect with the background colour, so no brush is
// needed. The DC's previous background colour is restored afterwards.
void FillSolid(HDC dc, const RECT& r, COLORREF c) {
    COLORREF old = SetBkColor(dc, c);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// A null window yields an empty string. The buffer has one extra unit for the terminator. It is
// then cut to the count GetWindowText actually copied, which can be less than the reported length,
// and is clamped at 0.
std::wstring WindowTextOf(HWND hwnd) {
    if (!hwnd) return {};
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

// Window class names, registered elsewhere, for the windows this toolkit creates itself.
const wchar_t* OwnClassName() { return L"MorvantaControl"; }
const wchar_t* FormClassName() { return L"MorvantaForm"; }
const wchar_t* GridClassName() { return L"MorvantaGrid"; }

// Every drawing helper below reads its colours through the application singleton's current style.
const Style& CurrentStyle() { return Application::Instance().CurrentStyle(); }

// A push button face: flat (toolbar) or framed (dialog button).
void DrawButtonFace(const DRAWITEMSTRUCT& dis, const std::wstring& text, HFONT font, COLORREF back,
                    COLORREF textColor, bool flat, bool hot) {
    // Face colour precedence: pressed, then hot while enabled, then the caller's background for
    // flat buttons, else the style's face. Example: a flat button that is neither hot nor pressed
    // gets back and no frame. A framed button always gets a frame.
    const Style& st = CurrentStyle();
    RECT rc = dis.rcItem;
    // Sized to rcItem's right and bottom, so drawing at rcItem's coordinates fits inside the
    // buffer.
    BackBuffer buf(dis.hDC, rc.right, rc.bottom);
    HDC dc = buf.Dc();
    bool pressed = (dis.itemState & ODS_SELECTED) != 0;
    bool disabled = (dis.itemState & ODS_DISABLED) != 0;
    COLORREF face = pressed ? st.buttonDown : (hot && !disabled) ? st.buttonHot : flat ? back : st.face;
    FillSolid(dc, rc, face);
    if (!flat || pressed || (hot && !disabled)) {
        Brush frame(CreateSolidBrush(st.buttonBorder));
        FrameRect(dc, &rc, frame.Get());
    }
    RECT textRect = rc;
    // The text moves one pixel right and down while pressed, so the button looks pushed in.
    if (pressed) OffsetRect(&textRect, 1, 1);
    Selection fontSel(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? st.disabledText : textColor);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Flat buttons never show a focus rectangle. Framed ones draw it 3 pixels inside the frame.
    if ((dis.itemState & ODS_FOCUS) && !flat) {
        RECT f = rc;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
    buf.CopyTo(dis.hDC, rc);
}

}  // namespace detail

using namespace detail;

// ---- Control ---------------------------------------------------------------------------------

Control::Control(WinControl* parent) : parent_(parent) {
    // The id comes from the application in creation order. The control joins its parent's children
    // list and starts with the parent's font. parentFont_ is true by default, so later font
    // changes on the parent reach it through InheritFont.
    Application& app = Application::Instance();
    id_ = app.NextControlId();
    if (parent_) {
        parent_->children_.push_back(this);
        font_ = parent_->font_;
    }
}

// Leaves the siblings list first, so the parent's lookups and Realign no longer reach this object.
// Unbind runs before DestroyWindow, so the destruction messages go to default handling rather than
// to this half-destroyed object.
Control::~Control() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    HWND h = hwnd_;
    Unbind();
    if (h) DestroyWindow(h);
    if (hfont_) DeleteObject(hfont_);
    if (brush_) DeleteObject(brush_);
}

// Own-class windows are detached by clearing the user data that OwnWndProc reads. Stock windows
// are detached by removing subclass id 1, the id Attach installs.
void Control::Unbind() {
    if (!hwnd_) return;
    if (ownClass_)
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    else
        RemoveWindowSubclass(hwnd_, StockSubclassProc, 1);
    hwnd_ = nullptr;
}

// WM_NCCREATE carries the this pointer that CreateOwn passes as lpCreateParams. Storing it, and
// setting hwnd_ here, lets the messages sent during CreateWindowEx reach the object before that
// call returns. Messages that come before WM_NCCREATE find no object and get DefWindowProc.
LRESULT CALLBACK Control::OwnWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Control* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self) self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->Route(hwnd, msg, wp, lp, false);
}

// The reference data is the this pointer that Attach registered with the subclass.
LRESULT CALLBACK Control::StockSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    return reinterpret_cast<Control*>(ref)->Route(hwnd, msg, wp, lp, true);
}

// failed stays true unless the handler ran to its end inside Guard. Unhandled messages go to the
// subclass chain for stock controls, or to DefWindowProc for own classes.
LRESULT Control::Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool stock) {
    LRESULT result = 0;
    bool handled = false;
    bool failed = true;
    Application::Instance().Guard([&] {
        handled = HandleMessage(msg, wp, lp, result);
        failed = false;
    });
    // A handler that failed has had its say in the error box; the message goes no further, except
    // for the messages that creation and destruction need.
    bool lifecycle = msg == WM_NCCREATE || msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY;
    if (failed && !lifecycle) return 0;
    if (!handled) result = stock ? DefSubclassProc(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
    // After the last message, the binding is cleared only if this object still holds that window,
    // so a control that has moved to another window keeps it.
    if (msg == WM_NCDESTROY && hwnd_ == hwnd) {
        if (stock) RemoveWindowSubclass(hwnd, StockSubclassProc, 1);
        else SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
    }
    return result;
}

// Child windows get id_ as their control id through the menu parameter; top-level windows get
// none. The window starts at the held bounds. Unlike CreateStock, the visibility and disabled bits
// are left to the caller's style.
HWND Control::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentWindow) {
    ownClass_ = true;
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)) : nullptr;
    HWND h = CreateWindowExW(exStyle, className, L"", style, left_, top_, width_, height_, parentWindow, menu,
                             GetModuleHandleW(nullptr), this);
    if (!h) throw std::runtime_error("CreateWindowEx failed (" + std::to_string(GetLastError()) + ")");
    hwnd_ = h;
    return h;
}

// Visibility and enabled state held in the fields become creation styles, so properties set before
// creation take effect. The subclass is attached only after CreateWindowEx returns, so messages
// sent during creation do not reach this object.
void Control::CreateStock(const wchar_t* className, DWORD style, DWORD exStyle, const std::string& text) {
    ownClass_ = false;
    HWND parentWindow = parent_ ? parent_->Handle() : nullptr;
    DWORD full = style | WS_CHILD | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
    HWND h = CreateWindowExW(exStyle, className, Widen(text).c_str(), full, left_, top_, width_, height_,
                             parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                             GetModuleHandleW(nullptr), nullptr);
    if (!h) throw std::runtime_error("CreateWindowEx failed (" + std::to_string(GetLastError()) + ")");
    Attach(h);
    ApplyFont();
}

// Subclass id 1 must match the id used by Unbind and Route.
void Control::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowSubclass(hwnd, StockSubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

bool Control::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
bool Control::Reflect(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

// Makes a new font object on each call. The window is switched to it, and redrawn, before the
// previous font is deleted, because the window may still be using the old one until WM_SETFONT.
void Control::ApplyFont() {
    if (!hwnd_) return;
    HFONT f = CreateFontFor(font_.name, font_.height, font_.bold);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    if (hfont_) DeleteObject(hfont_);
    hfont_ = f;
}

// Inherits up the parent chain. Example: a panel coloured red with a child left at CLR_INVALID
// paints the child red; a control with no parent falls back to the style's face.
COLORREF Control::DefaultColor() const { return parent_ ? parent_->EffectiveColor() : CurrentStyle().face; }

COLORREF Control::EffectiveColor() const { return color_ != CLR_INVALID ? color_ : DefaultColor(); }

COLORREF Control::EffectiveTextColor(COLORREF fallback) const {
    return font_.color != CLR_INVALID ? font_.color : fallback;
}

// Caches a single brush for the colour it was made with. It is recreated only when the effective
// colour changes. The control owns it and deletes it in its destructor.
HBRUSH Control::BackgroundBrush() {
    COLORREF c = EffectiveColor();
    if (brush_ && brushColor_ == c) return brush_;
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(c);
    brushColor_ = c;
    return brush_;
}

namespace {
// Gets the window rect in screen coordinates. For child windows it is mapped into the parent's
// client coordinates; top-level windows keep screen coordinates. Mapping two points converts the
// whole RECT.
RECT BoundsInParent(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

// With a window, the getters read its live position, so moves made by Realign or by the user show
// up. The fields only answer before creation.
int Control::Left() const { return hwnd_ ? BoundsInParent(hwnd_).left : left_; }
int Control::Top() const { return hwnd_ ? BoundsInParent(hwnd_).top : top_; }
int Control::Width() const {
    if (!hwnd_) return width_;
    RECT r = BoundsInParent(hwnd_);
    return r.right - r.left;
}
int Control::Height() const {
    if (!hwnd_) return height_;
    RECT r = BoundsInParent(hwnd_);
    return r.bottom - r.top;
}

// Stores all four values, then pushes them. For an aligned control the parent's Realign then
// overrides part of them. Example: a Top-aligned control given height 30 keeps 30, but Realign
// sets its left, top and width.
void Control::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    PushBounds();
    if (parent_ && align_ != Align::None) parent_->Realign();
}

void Control::PushBounds() {
    if (hwnd_) SetWindowPos(hwnd_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each single setter reads the other three through the live getters, so only the named value
// changes.
void Control::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void Control::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void Control::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void Control::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

// Realigns even for Align::None; a control returned to None keeps the bounds Realign last gave it.
void Control::SetAlign(Align a) {
    align_ = a;
    if (parent_) parent_->Realign();
}

// SW_SHOWNA shows the window without activating it. Realign skips hidden children, so hiding an
// aligned control gives its space to its siblings.
void Control::SetVisible(bool v) {
    visible_ = v;
    if (hwnd_) ShowWindow(hwnd_, v ? SW_SHOWNA : SW_HIDE);
    if (parent_ && align_ != Align::None) parent_->Realign();
}

// The invalidate makes controls that paint disabled colours themselves (labels, edits) repaint
// with them.
void Control::SetEnabled(bool v) {
    enabled_ = v;
    if (hwnd_) {
        EnableWindow(hwnd_, v ? TRUE : FALSE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

// Gives the control a font of its own, so it stops following its parent's font. The font goes
// recursively to the children that still follow this one. Repaint covers all children.
void Control::SetFont(const Font& f) {
    font_ = f;
    parentFont_ = false;
    ApplyFont();
    if (auto* w = dynamic_cast<WinControl*>(this))
        for (Control* child : w->children_) InheritFont(*child, font_);
    Repaint();
}

// Stops at any control with its own font; that subtree keeps following it. Example: panel, then a
// group with its own font, then an edit: a panel font change never reaches the edit.
void Control::InheritFont(Control& c, const Font& f) {
    if (!c.parentFont_) return;
    c.font_ = f;
    c.ApplyFont();
    if (auto* w = dynamic_cast<WinControl*>(&c))
        for (Control* child : w->children_) InheritFont(*child, f);
}

// Only repaints. BackgroundBrush notices the new colour at the next WM_CTLCOLOR* message and makes
// a new brush then.
void Control::SetColor(COLORREF c) {
    color_ = c;
    Repaint();
}

// Also rewrites GWLP_ID on an existing window, so drivers that look windows up by id find the new
// one.
void Control::SetId(int id) {
    id_ = id;
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_ID, id);
}

void Control::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

// RDW_ALLCHILDREN repaints the children too, since they may inherit this colour or font. RDW_FRAME
// includes the non-client area.
void Control::Repaint() {
    if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// ---- WinControl ------------------------------------------------------------------------------

WinControl::WinControl(WinControl* parent) : Control(parent) {}

WinControl::~WinControl() {
    // Children that outlive their parent (declared in an unlucky order) must not reach back.
    for (Control* c : children_) c->parent_ = nullptr;
    children_.clear();
}

// Searches only the direct children; it yields null for a null handle, such as a WM_COMMAND sent
// from a menu.
Control* WinControl::ChildByHandle(HWND hwnd) const {
    if (!hwnd) return nullptr;
    for (Control* c : children_)
        if (c->hwnd_ == hwnd) return c;
    return nullptr;
}

// The rectangle aligned children share. It is empty without a window; subclasses shrink it for
// bevels or tab strips.
RECT WinControl::AlignArea() const {
    RECT r{};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

// Places children in passes: Top, Bottom, Left, Right, then Client, and within a pass in creation
// order. Example: a 400x300 client with a Top child of height 30, a Bottom child of 20, a Left
// child of 100 and a Client child gives (0,0,400,30), (0,280,400,20), (0,30,100,250) and
// (100,30,300,250).
void WinControl::Realign() {
    if (!hwnd_) return;
    RECT area = AlignArea();
    auto place = [](Control* c, int l, int t, int w, int h) {
        c->left_ = l;
        c->top_ = t;
        // Widths and heights are clamped to 0 when the children ask for more than the area holds.
        c->width_ = std::max(w, 0);
        c->height_ = std::max(h, 0);
        c->PushBounds();
    };
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align kind : order) {
        for (Control* c : children_) {
            // Children that are hidden or have no window yet take no space.
            if (c->align_ != kind || !c->visible_ || !c->hwnd_) continue;
            int w = area.right - area.left, h = area.bottom - area.top;
            switch (kind) {
            case Align::Top:
                place(c, area.left, area.top, w, c->height_);
                area.top += c->height_;
                break;
            case Align::Bottom:
                place(c, area.left, area.bottom - c->height_, w, c->height_);
                area.bottom -= c->height_;
                break;
            case Align::Left:
                place(c, area.left, area.top, c->width_, h);
                area.left += c->width_;
                break;
            case Align::Right:
                place(c, area.right - c->width_, area.top, c->width_, h);
                area.right -= c->width_;
                break;
            // Every Client child gets the whole remaining area; the area is not shrunk afterwards.
            default:
                place(c, area.left, area.top, w, h);
                break;
            }
        }
    }
}

// Fills the whole client area with the effective colour, answering WM_ERASEBKGND.
void WinControl::PaintBackground(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    FillSolid(dc, r, EffectiveColor());
}

// Routes the notifications a child sends to its parent back to that child's Reflect, finding the
// child by the window handle in lParam, NMHDR or DRAWITEMSTRUCT.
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
    // If the child does not answer a colour message itself, default colours apply: the style's
    // text on faces (static, button) and window text in edit and list fields. The child's cached
    // brush is returned.
    case WM_CTLCOLORLISTBOX: {
        Control* c = ChildByHandle(reinterpret_cast<HWND>(lp));
        if (!c) return false;
        if (c->Reflect(msg, wp, lp, result)) return true;
        HDC dc = reinterpret_cast<HDC>(wp);
        bool onFace = msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN;
        SetTextColor(dc, c->EffectiveTextColor(onFace ? CurrentStyle().text : CurrentStyle().windowText));
        SetBkColor(dc, c->EffectiveColor());
        result = reinterpret_cast<LRESULT>(c->BackgroundBrush());
        return true;
    }
    // Returns false after realigning, so default processing of WM_SIZE still runs.
    case WM_SIZE:
        Realign();
        return false;
    case WM_ERASEBKGND:
        PaintBackground(reinterpret_cast<HDC>(wp));
        // A nonzero result tells the system the background has been erased.
        result = 1;
        return true;
    default:
        return false;
    }
}

// ---- Panel, Bevel ----------------------------------------------------------------------------

Panel::Panel(WinControl* parent) : WinControl(parent) {
    // Made at once as a child of the parent's window. WS_EX_CONTROLPARENT lets dialog keyboard
    // navigation step into the panel's children.
    CreateOwn(OwnClassName(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
              parent ? parent->Handle() : nullptr);
}

// Realigns because AlignArea loses one pixel on each side while a bevel is drawn.
void Panel::SetBevel(BevelKind outer) {
    bevel_ = outer;
    Realign();
    Repaint();
}

void Panel::SetCaption(const std::string& text) {
    caption_ = text;
    SetWindowTextW(hwnd_, Widen(text).c_str());
    Repaint();
}

// Example: a 200x100 client with a bevel gives (1,1,199,99), leaving the 1-pixel bevel lines clear
// of aligned children.
RECT Panel::AlignArea() const {
    RECT r = WinControl::AlignArea();
    if (bevel_ != BevelKind::None) InflateRect(&r, -1, -1);
    return r;
}

// The background has already been filled by WinControl's WM_ERASEBKGND. Lowered draws shadow on
// the top and left edges and light on the bottom and right; raised swaps them. The caption is
// centred in the client area.
bool Panel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        const Style& st = CurrentStyle();
        if (bevel_ != BevelKind::None) {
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
        EndPaint(hwnd_, &ps);
        return true;
    }
    // WM_SETFONT goes to default handling only; painting uses hfont_, not a font stored by the
    // window.
    if (msg == WM_SETFONT) {
        return false;
    }
    return WinControl::HandleMessage(msg, wp, lp, result);
}

// Starts at 2x2, room for the two lines its paint draws.
Bevel::Bevel(WinControl* parent) : Control(parent) {
    width_ = 2;
    height_ = 2;
    CreateOwn(OwnClassName(), WS_CHILD | WS_VISIBLE, 0, parent ? parent->Handle() : nullptr);
}

bool Bevel::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT r;
    GetClientRect(hwnd_, &r);
    const Style& st = CurrentStyle();
    FillSolid(dc, r, EffectiveColor());
    // Draws horizontally when at least as wide as tall. Example: a 200x2 bevel paints row 0 in
    // shadow and row 1 in light. At height 1 the light row is clamped to nothing.
    bool horizontal = (r.right - r.left) >= (r.bottom - r.top);
    if (horizontal) {
        FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, st.bevelShadow);
        FillSolid(dc, RECT{r.left, r.top + 1, r.right, std::min<LONG>(r.top + 2, r.bottom)}, st.bevelLight);
    } else {
        FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, st.bevelShadow);
        FillSolid(dc, RECT{r.left + 1, r.top, std::min<LONG>(r.left + 2, r.right), r.bottom}, st.bevelLight);
    }
    EndPaint(hwnd_, &ps);
    return true;
}

// ---- Label -----------------------------------------------------------------------------------

Label::Label(WinControl* parent) : Control(parent) {
    // SS_NOTIFY makes the static control send click notifications to its parent, which reflects
    // them to Reflect. It starts at 40x14 until FitToText measures the caption.
    width_ = 40;
    height_ = 14;
    CreateStock(L"STATIC", SS_LEFT | SS_NOTIFY, 0, "");
    FitToText();
}

// Unchanged text returns early. The invalidate skips erasing because WM_PAINT fills the whole
// client area.
void Label::SetCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    SetWindowTextW(hwnd_, Widen(text).c_str());
    FitToText();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Label::SetTransparent(bool v) {
    transparent_ = v;
    Repaint();
}

// Turning auto-size on refits at once; turning it off keeps the current size.
void Label::SetAutoSize(bool v) {
    autoSize_ = v;
    FitToText();
}

// Refits after each font change, because the text extent depends on the font.
void Label::ApplyFont() {
    Control::ApplyFont();
    FitToText();
}

// Measures with DT_CALCRECT in the control's font. An empty caption gets one line's height and
// zero width. Only the size changes; the position is kept. The Selection scope ends before
// ReleaseDC, so the font is deselected first.
void Label::FitToText() {
    if (!autoSize_ || !hwnd_) return;
    HDC dc = GetDC(hwnd_);
    std::wstring text = Widen(caption_);
    RECT r{0, 0, 0, 0};
    {
        Selection f(dc, hfont_ ? static_cast<HGDIOBJ>(hfont_) : GetStockObject(DEFAULT_GUI_FONT));
        if (text.empty()) {
            TEXTMETRICW tm;
            GetTextMetricsW(dc, &tm);
            r.bottom = tm.tmHeight;
        } else {
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOCLIP);
        }
    }
    ReleaseDC(hwnd_, dc);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every WM_COMMAND from the label counts as a click, whatever its notification code.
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
class LabelPainter {
public:
    // Fills and draws into a back buffer, then copies it to the window in one blit.
    static void Paint(HWND hwnd, HFONT font, const std::wstring& text, COLORREF back, COLORREF fore) {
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
};
}  // namespace

// A transparent label takes its parent's colour through DefaultColor and ignores its own color_.
// The text is read from the window text rather than caption_.
bool Label::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (msg != WM_PAINT) return false;
    const Style& st = CurrentStyle();
    COLORREF back = transparent_ ? DefaultColor() : EffectiveColor();
    COLORREF fore = IsWindowEnabled(hwnd_) ? EffectiveTextColor(st.text) : st.disabledText;
    LabelPainter::Paint(hwnd_, hfont_, WindowTextOf(hwnd_), back, fore);
    result = 0;
    return true;
}

// ---- SpeedButton, Button ---------------------------------------------------------------------

ButtonBase::ButtonBase(WinControl* parent, int width, int height, DWORD style) : Control(parent) {
    // BS_OWNERDRAW makes the parent receive WM_DRAWITEM, which is reflected here and painted by
    // DrawButtonFace.
    width_ = width;
    height_ = height;
    CreateStock(L"BUTTON", BS_OWNERDRAW | style, 0, "");
}

// Drawing uses caption_, so it must be stored before the face is invalidated.
void ButtonBase::SetCaption(const std::string& text) {
    caption_ = text;
    SetWindowTextW(hwnd_, Widen(text).c_str());
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Also used for programmatic clicks; a disabled button runs nothing.
void ButtonBase::Click() {
    if (enabled_ && OnClick) OnClick(*this);
}

COLORREF ButtonBase::DefaultTextColor() const { return CurrentStyle().text; }

// WM_DRAWITEM paints the whole face. BN_CLICKED goes through Click, so the enabled check applies.
bool ButtonBase::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
        DrawButtonFace(*reinterpret_cast<DRAWITEMSTRUCT*>(lp), Widen(caption_), hfont_, EffectiveColor(),
                       EffectiveTextColor(DefaultTextColor()), Flat(), Hot());
        result = TRUE;
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        Click();
        result = 0;
        return true;
    }
    return false;
}

SpeedButton::SpeedButton(WinControl* parent) : ButtonBase(parent, 70, 32, 0) {}

COLORREF SpeedButton::DefaultTextColor() const { return kNavy; }

// The first move marks the button hot and asks for one WM_MOUSELEAVE. The leave clears hot_, so
// the next entry asks again. Both messages return false so default handling still runs. Erasing is
// skipped because the owner-drawn face covers everything.
bool SpeedButton::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!hot_) {
            hot_ = true;
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
            TrackMouseEvent(&tme);
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return false;
    case WM_MOUSELEAVE:
        hot_ = false;
        InvalidateRect(hwnd_, nullptr, FALSE);
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    default:
        return false;
    }
}

Button::Button(WinControl* parent) : ButtonBase(parent, 75, 25, WS_TABSTOP) {}

// ---- Edit, CheckBox, ListBox, Memo -----------------------------------------------------------

Edit::Edit(WinControl* parent) : Control(parent) {
    // ES_AUTOHSCROLL lets the single line scroll past the visible width.
    width_ = 121;
    height_ = 21;
    CreateStock(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, "");
}

// Reads the window each time; no copy of the text is kept.
std::string Edit::Text() const { return Narrow(WindowTextOf(hwnd_)); }

void Edit::SetText(const std::string& text) { SetWindowTextW(hwnd_, Widen(text).c_str()); }

void Edit::SetReadOnly(bool v) { SendMessageW(hwnd_, EM_SETREADONLY, v ? TRUE : FALSE, 0); }

COLORREF Edit::DefaultColor() const { return CurrentStyle().window; }

// The key handler may change or discard a typed character. A changed character reaches the stock
// edit in place of the original; for example, a handler turning 'a' into 'A' makes the edit insert
// 'A'. Without OnKeyPress the message is untouched.
bool Edit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_CHAR || !OnKeyPress) return false;
    wchar_t key = static_cast<wchar_t>(wp);
    OnKeyPress(*this, key);
    if (key == 0) {
        result = 0;
        return true;
    }
    result = DefSubclassProc(hwnd_, msg, key, lp);
    return true;
}

// Only EN_CHANGE runs OnChange; other edit notifications are swallowed. Disabled and read-only
// edits ask WM_CTLCOLORSTATIC, so both colour messages are answered here.
bool Edit::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND) {
        if (HIWORD(wp) == EN_CHANGE && OnChange) OnChange(*this);
        result = 0;
        return true;
    }
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wp);
        const Style& st = CurrentStyle();
        bool disabled = !IsWindowEnabled(hwnd_);
        SetTextColor(dc, disabled ? st.disabledText : EffectiveTextColor(st.windowText));
        SetBkColor(dc, EffectiveColor());
        result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return true;
    }
    return false;
}

// BS_AUTOCHECKBOX toggles its own state; Checked reads it back from the window.
CheckBox::CheckBox(WinControl* parent) : Control(parent) {
    width_ = 97;
    height_ = 17;
    CreateStock(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, "");
}

void CheckBox::SetCaption(const std::string& text) {
    caption_ = text;
    SetWindowTextW(hwnd_, Widen(text).c_str());
}

// An indeterminate state reads as unchecked.
bool CheckBox::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool v) { SendMessageW(hwnd_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0); }

bool CheckBox::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_COMMAND) {
        if (HIWORD(wp) == BN_CLICKED && OnClick) OnClick(*this);
        result = 0;
        return true;
    }
    return false;
}

ListBox::ListBox(WinControl* parent) : Control(parent) {
    width_ = 121;
    height_ = 97;
    CreateStock(L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, "");
}

// Without LBS_SORT the string is added at the end. The widened temporary lives until SendMessage
// returns.
void ListBox::AddItem(const std::string& text) {
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}
void ListBox::Clear() { SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0); }
int ListBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }
// A bad index gives LB_ERR and an empty string. The buffer holds the reported length plus a
// terminator.
std::string ListBox::Item(int index) const {
    LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return Narrow(text);
}
// -1 when nothing is selected.
int ListBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }
void ListBox::SetItemIndex(int index) { SendMessageW(hwnd_, LB_SETCURSEL, index, 0); }
COLORREF ListBox::DefaultColor() const { return CurrentStyle().window; }

bool ListBox::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_COMMAND) {
        if (HIWORD(wp) == LBN_SELCHANGE && OnClick) OnClick(*this);
        result = 0;
        return true;
    }
    return false;
}

Memo::Memo(WinControl* parent) : Control(parent) {
    width_ = 185;
    height_ = 89;
    Build();
}

// Word wrap and scrolling styles are fixed when the window is created. Without ES_AUTOHSCROLL a
// multiline edit wraps, so wrapping drops horizontal scrolling.
void Memo::Build() {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
    if (!wordWrap_) style |= ES_AUTOHSCROLL | WS_HSCROLL;
    if (readOnly_) style |= ES_READONLY;
    CreateStock(L"EDIT", style, WS_EX_CLIENTEDGE, "");
}

// readOnly_ is kept so a window rebuilt by SetWordWrap is created read-only again.
void Memo::SetReadOnly(bool v) {
    readOnly_ = v;
    SendMessageW(hwnd_, EM_SETREADONLY, v ? TRUE : FALSE, 0);
}

// Saves the text and the live bounds, unbinds and destroys the window, then builds a new one with
// the new style at the same place. CreateStock reapplies the font, id, visibility and enabled
// state. The parent realigns if the memo is aligned.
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
    DestroyWindow(old);
    Build();
    SetText(text);
    if (parent_ && align_ != Align::None) parent_->Realign();
}

std::string Memo::Text() const { return Narrow(WindowTextOf(hwnd_)); }
void Memo::SetText(const std::string& text) { SetWindowTextW(hwnd_, Widen(text).c_str()); }
COLORREF Memo::DefaultColor() const { return CurrentStyle().window; }

// Both edit and static colour messages are answered, since a read-only memo asks with
// WM_CTLCOLORSTATIC.
bool Memo::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, EffectiveTextColor(CurrentStyle().windowText));
        SetBkColor(dc, EffectiveColor());
        result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return true;
    }
    return false;
}

// ---- TabSheet, PageControl -------------------------------------------------------------------

TabSheet::TabSheet(PageControl* owner, const std::string& caption) : WinControl(owner), owner_(owner), caption_(caption) {
    // Made without WS_VISIBLE inside the tab control's window. LayoutPages shows only the active
    // page. AddPage makes the first page with a visible tab the active one.
    CreateOwn(OwnClassName(), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, owner->Handle());
    owner_->AddPage(this);
}

// parent_ is null once the owner has been destroyed first, since WinControl's destructor detaches
// its children; then there is no owner to update.
TabSheet::~TabSheet() {
    if (parent_) owner_->RemovePage(this);
}

void TabSheet::SetCaption(const std::string& text) {
    caption_ = text;
    owner_->SyncTabs();
}

// When the active page loses its tab, the next page after it with a tab becomes active, else the
// nearest before it, else -1. Example: pages 0, 1, 2 with 1 active and hidden: page 2 is chosen;
// if page 2's tab is hidden too, page 0.
void TabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    int me = PageIndex();
    if (!v && owner_->active_ == me) {
        // The page loses its tab: the next page that has one is shown instead (or the previous one).
        int next = -1;
        for (int i = me + 1; i < owner_->PageCount() && next < 0; ++i)
            if (owner_->pages_[i]->tabVisible_) next = i;
        for (int i = me - 1; i >= 0 && next < 0; --i)
            if (owner_->pages_[i]->tabVisible_) next = i;
        owner_->active_ = next;
    }
    owner_->SyncTabs();
    owner_->LayoutPages();
}

// -1 when the page is not in its owner's list.
int TabSheet::PageIndex() const {
    const auto& pages = owner_->pages_;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

bool TabSheet::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    return WinControl::HandleMessage(msg, wp, lp, result);
}

// A stock tab control; pages are its children and are laid out inside its display area.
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

// An out-of-range index leaves no page active and none shown. A page whose tab is hidden can still
// be made active: it is shown while no tab is selected.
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

// Removing the active page selects the page that moves into its index, or the new last page.
// Example: three pages with 2 active; removing page 2 makes page 1 active. Pages after the removed
// one shift down by one.
void PageControl::RemovePage(TabSheet* page) {
    int index = page->PageIndex();
    if (index < 0) return;
    pages_.erase(pages_.begin() + index);
    if (active_ == index) active_ = PageCount() > 0 ? std::min(index, PageCount() - 1) : -1;
    else if (active_ > index) --active_;
    SyncTabs();
    LayoutPages();
}

// Rebuilds every tab from the pages. Each tab's lParam holds its page index, because hidden tabs
// make tab positions differ from page indexes. Example: pages 0, 1, 2 with 1's tab hidden give tab
// 0 for page 0 and tab 1 for page 2; active page 2 selects tab 1.
void PageControl::SyncTabs() {
    if (!hwnd_) return;
    SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
    int tab = 0, selected = -1;
    for (int i = 0; i < PageCount(); ++i) {
        TabSheet* p = pages_[static_cast<size_t>(i)];
        if (!p->TabVisible()) continue;
        std::wstring text = Widen(p->Caption());
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text.data();
        item.lParam = i;
        SendMessageW(hwnd_, TCM_INSERTITEMW, tab, reinterpret_cast<LPARAM>(&item));
        if (i == active_) selected = tab;
        ++tab;
    }
    SendMessageW(hwnd_, TCM_SETCURSEL, selected, 0);
    // The focused tab does not follow the selection by itself and would stay outlined where an
    // earlier selection was. Clearing it also clears the selection, so that is set again before the
    // focus moves to it (from no focus, which raises no selection-change notice).
    if (SendMessageW(hwnd_, TCM_GETCURFOCUS, 0, 0) != selected) {
        SendMessageW(hwnd_, TCM_SETCURFOCUS, static_cast<WPARAM>(-1), 0);
        SendMessageW(hwnd_, TCM_SETCURSEL, selected, 0);
        SendMessageW(hwnd_, TCM_SETCURFOCUS, selected, 0);
    }
}

// TCM_ADJUSTRECT with FALSE turns the client rect into the display area below the tab strip.
RECT PageControl::AlignArea() const {
    RECT r{};
    if (!hwnd_) return r;
    GetClientRect(hwnd_, &r);
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

// Every page gets the whole display area and goes to the top; only the active one is shown, the
// rest hidden. Handle() may create a waiting page's window here.
void PageControl::LayoutPages() {
    if (!hwnd_) return;
    RECT r = AlignArea();
    for (int i = 0; i < PageCount(); ++i) {
        HWND page = pages_[static_cast<size_t>(i)]->Handle();
        SetWindowPos(page, HWND_TOP, r.left, r.top, std::max<LONG>(r.right - r.left, 0),
                     std::max<LONG>(r.bottom - r.top, 0), SWP_NOACTIVATE | (i == active_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

// Reads what the tab control actually shows, up to 511 characters per tab. item.pszText is read
// back because the control may point it at its own buffer.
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

// On a tab change, the selected tab's lParam gives the page to show. Only TCN_SELCHANGE is handled
// here; other notifications return false.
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

// WM_SIZE lays out the pages and still goes to default handling. Erasing and painting are left to
// the stock tab control instead of WinControl's background fill.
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
