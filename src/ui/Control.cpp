// The control base: binding object and window, the exception barrier of every window procedure, and
// the properties pushed to the window only when they change.
#include "ui/Control.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Detail.h"
#include "ui/WinControl.h"

using platform::Widen;

namespace ui {

using namespace detail;

// Each control takes the next application control ID, joins its parent's children_ in creation
// order (the order KeepSiblingOrder restores), and starts with its parent's font. No window exists
// yet; derived constructors call CreateOwn or CreateStock.
Control::Control(WinControl* parent) : parent_(parent) {
    Application& app = Application::Instance();
    id_ = app.NextControlId();
    if (parent_) {
        parent_->children_.push_back(this);
        font_ = parent_->font_;
    }
}

// Leaving the sibling list first keeps the parent from reaching this control again. Unbind runs
// before DestroyWindow, so the messages destruction sends no longer reach this object while it is
// being torn down.
Control::~Control() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    HWND h = hwnd_;
    Unbind();
    if (h) DestroyWindow(h);
    if (brush_) DeleteObject(brush_);
}

// An own-class window finds its object through GWLP_USERDATA and a stock window through its
// subclass. Removing either makes the procedures fall back to default handling.
void Control::Unbind() {
    if (!hwnd_) return;
    if (ownClass_)
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    else
        Unsubclass(hwnd_, StockProc);
    hwnd_ = nullptr;
}

LRESULT CALLBACK Control::OwnWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Control* self = nullptr;
    // CreateOwn passes this as the creation parameter. Storing it here lets every later message
    // find the object, and setting hwnd_ now lets handlers run during creation before
    // CreateWindowExW returns.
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

LRESULT CALLBACK Control::StockProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Control* self = SubclassOwner<Control>(hwnd);
    if (!self) return PassToStock(hwnd, msg, wp, lp);
    return self->Route(hwnd, msg, wp, lp, true);
}

LRESULT Control::CallStock(UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcW(StockProcOf(hwnd_), hwnd_, msg, wp, lp);
}

namespace {
// A frame, a border, an edge or a scroll bar: what the system paints outside the client area.
bool HasNonClientArea(HWND hwnd) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) != 0 ||
           (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME)) != 0;
}
}  // namespace

LRESULT Control::Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool stock) {
    // A window with nothing outside its client area has no frame to paint; the system would still
    // fetch a window DC for it at every show (under Wine a round of server requests per window).
    if (msg == WM_NCPAINT && !HasNonClientArea(hwnd)) return 0;
    LRESULT result = 0;
    bool handled = false;
    // failed is cleared only after HandleMessage returns, so an exception that Guard catches
    // leaves it true.
    bool failed = true;
    Application::Instance().Guard([&] {
        handled = HandleMessage(msg, wp, lp, result);
        failed = false;
    });
    // A handler that failed has had its say in the error box; the message goes no further, except
    // for the messages that creation and destruction need.
    bool lifecycle = msg == WM_NCCREATE || msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY;
    // Lifecycle messages still reach default handling after a failure, so the window can finish
    // being created or destroyed.
    if (failed && !lifecycle) {
        // A paint left unvalidated would come back at once, for ever, ahead of every other window's.
        if (msg == WM_PAINT) ValidateRect(hwnd, nullptr);
        return 0;
    }
    // An unhandled message goes to the stock class's own procedure for a subclassed window, or to
    // DefWindowProcW for our own class.
    if (!handled) result = stock ? CallWindowProcW(StockProcOf(hwnd), hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
    // WM_NCDESTROY is the window's last message. The binding is dropped after default handling,
    // and only while this object is still bound to that window.
    if (msg == WM_NCDESTROY && hwnd_ == hwnd) {
        if (stock) Unsubclass(hwnd, StockProc, true);
        else SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
    }
    return result;
}

// Asking for the handle creates a waiting window on demand, together with any waiting ancestors.
HWND Control::Handle() const {
    if (waiting_) const_cast<Control*>(this)->EnsureWindow();
    return hwnd_;
}

HWND Control::ParentWindow() const { return parent_ ? parent_->hwnd_ : nullptr; }

// When the parent makes its children wait, only the request is recorded and null is returned. For
// child windows the menu argument carries the control ID.
HWND Control::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentWindow) {
    ownClass_ = true;
    if (parent_ && parent_->ChildrenWait()) {
        WaitForWindow(className, style, exStyle, true);
        return nullptr;
    }
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)) : nullptr;
    HWND h = CreateWindowExW(exStyle, className, L"", style, left_, top_, width_, height_, parentWindow, menu,
                             GetModuleHandleW(nullptr), this);
    if (!h) throw std::runtime_error("CreateWindowEx failed (" + std::to_string(GetLastError()) + ")");
    hwnd_ = h;
    return h;
}

// The stored visible and enabled state is added to the style. Attach then subclasses the window,
// and the font is applied to it.
void Control::CreateStock(const wchar_t* className, DWORD style, DWORD exStyle, const std::string& text) {
    ownClass_ = false;
    if (parent_ && parent_->ChildrenWait()) {
        WaitForWindow(className, style, exStyle, false);
        return;
    }
    HWND parentWindow = ParentWindow();
    DWORD full = style | WS_CHILD | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
    HWND h = CreateWindowExW(exStyle, className, Widen(text).c_str(), full, left_, top_, width_, height_,
                             parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                             GetModuleHandleW(nullptr), nullptr);
    if (!h) throw std::runtime_error("CreateWindowEx failed (" + std::to_string(GetLastError()) + ")");
    Attach(h);
    ApplyFont();
}

void Control::WaitForWindow(const wchar_t* className, DWORD style, DWORD exStyle, bool own) {
    ownClass_ = own;
    waiting_ = WaitingWindow{className, style, exStyle, own};
}

// Nothing happens until the parent has a window. The request is copied and cleared first, so that
// if CreateOwn or CreateStock records a new wait, that wait is kept. Containers make their
// children's windows last, so parents always exist before children.
void Control::CreateWaitingWindow() {
    if (!waiting_ || !parent_ || !parent_->hwnd_) return;
    WaitingWindowCreating();
    const WaitingWindow w = *waiting_;
    waiting_.reset();
    if (w.own) {
        DWORD style = w.style;
        // The recorded style may predate SetVisible or SetEnabled calls made while waiting;
        // CreateStock adds these bits itself.
        if (!visible_) style &= ~WS_VISIBLE;
        if (!enabled_) style |= WS_DISABLED;
        CreateOwn(w.className, style, w.exStyle, parent_->hwnd_);
        ApplyFont();
    } else {
        CreateStock(w.className, w.style, w.exStyle, caption_);
    }
    KeepSiblingOrder();
    WaitingWindowCreated();
    if (auto* container = dynamic_cast<WinControl*>(this)) container->CreateChildWindows();
}

void Control::KeepSiblingOrder() {
    // A window made after a later sibling's (a control that waited while hidden) is put back in the
    // order the controls were made in, which is the tab order.
    if (!hwnd_ || !parent_) return;
    const auto& siblings = parent_->children_;
    auto me = std::find(siblings.begin(), siblings.end(), this);
    // If no later sibling has a window yet, there is nothing to reorder.
    if (me == siblings.end() || std::none_of(me + 1, siblings.end(), [](Control* c) { return c->hwnd_ != nullptr; }))
        return;
    // The window goes right after the last earlier sibling that has a window. For example, with
    // siblings A, B, C where A and C have windows and B is made now, B lands after A and before C.
    // It goes first when no earlier sibling has a window.
    HWND after = HWND_TOP;
    for (auto it = siblings.begin(); it != me; ++it)
        if ((*it)->hwnd_) after = (*it)->hwnd_;
    SetWindowPos(hwnd_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Ancestors are created first, recursively, because CreateWaitingWindow needs the parent's window.
void Control::EnsureWindow() {
    if (!waiting_) return;
    if (parent_) parent_->EnsureWindow();
    CreateWaitingWindow();
}

void Control::WaitingWindowCreated() {}

void Control::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    Subclass(hwnd, StockProc, this);
}

bool Control::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool Control::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // A negative clickNotification_ means no click mapping. Otherwise every WM_COMMAND is claimed
    // with result 0, but OnClick fires only for the matching code, for example BN_CLICKED in
    // CheckBox.
    if (msg != WM_COMMAND || clickNotification_ < 0) return false;
    if (HIWORD(wp) == clickNotification_ && OnClick) OnClick(*this);
    result = 0;
    return true;
}

void Control::SetCaption(const std::string& text) {
    // Equal text sends nothing to the window.
    if (text == caption_) return;
    caption_ = text;
    CaptionChanged();
}

void Control::CaptionChanged() {
    if (hwnd_) SetWindowTextW(hwnd_, Widen(caption_).c_str());
}

void Control::ApplyFont() {
    if (!hwnd_) return;
    // The window already has this face: a new font object would only cost a message and a repaint.
    if (hfont_ && fontFace_.name == font_.name && fontFace_.height == font_.height && fontFace_.bold == font_.bold)
        return;
    // Colour is left out of the comparison above because it is not part of the font object; it is
    // applied through CtlColor or drawing instead.
    HFONT f = SharedFont(font_.name, font_.height, font_.bold);
    fontFace_ = font_;
    // A window not on the screen yet (just made, or its form not shown) needs no repaint for it.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f), IsWindowVisible(hwnd_));
    hfont_ = f;
    FontChanged();
}

void Control::FontChanged() {}

// Colour is inherited up the parent chain until some control has color_ set; a control with no
// parent falls back to the style's face.
COLORREF Control::DefaultColor() const { return parent_ ? parent_->EffectiveColor() : CurrentStyle().face; }

COLORREF Control::TextColor(UINT ctlColorMsg) const {
    // Static and button controls sit on the face and take the style's text colour; others, such as
    // edits, take windowText. A font colour overrides both.
    bool onFace = ctlColorMsg == WM_CTLCOLORSTATIC || ctlColorMsg == WM_CTLCOLORBTN;
    return EffectiveTextColor(onFace ? CurrentStyle().text : CurrentStyle().windowText);
}

HBRUSH Control::CtlColor(UINT ctlColorMsg, HDC dc) {
    SetTextColor(dc, TextColor(ctlColorMsg));
    SetBkColor(dc, EffectiveColor());
    return BackgroundBrush();
}

COLORREF Control::EffectiveColor() const { return color_ != CLR_INVALID ? color_ : DefaultColor(); }

COLORREF Control::EffectiveTextColor(COLORREF fallback) const {
    return font_.color != CLR_INVALID ? font_.color : fallback;
}

// One brush is cached per control and replaced only when the effective colour changes; the
// destructor deletes the last one.
HBRUSH Control::BackgroundBrush() {
    COLORREF c = EffectiveColor();
    if (brush_ && brushColor_ == c) return brush_;
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(c);
    brushColor_ = c;
    return brush_;
}

namespace {
RECT BoundsInParent(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // A child window's screen rectangle is mapped into its parent's client coordinates; a
    // top-level window keeps screen coordinates.
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

// With a window, position and size are read from it; without one, the stored fields are used.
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

// The stored fields change even when there is no window. An aligned control then makes its parent
// realign, which may move it again.
void Control::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    PushBounds();
    if (parent_ && align_ != Align::None) parent_->Realign();
}

void Control::PushBounds() {
    // A windowless graphic is repainted where it was and where it now is. A windowed control calls
    // SetWindowPos only when its real bounds differ.
    if (graphic_) {
        const RECT now{left_, top_, left_ + width_, top_ + height_};
        if (EqualRect(&now, &graphicPlaced_)) return;
        InvalidateGraphic();  // where it was
        graphicPlaced_ = now;
        InvalidateGraphic();  // where it is
        return;
    }
    if (!hwnd_) return;
    RECT now = BoundsInParent(hwnd_);
    if (now.left == left_ && now.top == top_ && now.right - now.left == width_ && now.bottom - now.top == height_) return;
    SetWindowPos(hwnd_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each setter reads the other three values from the window when there is one, so unrelated bounds
// are not reset to stale fields.
void Control::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void Control::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void Control::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void Control::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

void Control::SetAlign(Align a) {
    align_ = a;
    if (parent_) parent_->Realign();
}

void Control::SetMargins(int left, int top, int right, int bottom) {
    margins_ = RECT{left, top, right, bottom};
    if (parent_ && align_ != Align::None) parent_->Realign();
}

void Control::SetVisible(bool v) {
    bool shown = hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
    // Both the stored flag and the window's WS_VISIBLE bit are compared, so a window changed from
    // outside is still brought back in line. SW_SHOWNA shows the window without activating it.
    if (v == visible_ && (!hwnd_ || shown == v)) return;
    visible_ = v;
    if (hwnd_ && shown != v) ShowWindow(hwnd_, v ? SW_SHOWNA : SW_HIDE);
    // A hidden control left waiting while its container was made gets its window when shown.
    if (v && waiting_ && parent_ && !parent_->ChildrenWait() && !DefersWindow()) CreateWaitingWindow();
    if (graphic_) InvalidateGraphic();
    if (parent_ && align_ != Align::None) parent_->Realign();
}

void Control::SetEnabled(bool v) {
    // The same double check as SetVisible applies; the invalidation with erase redraws the control
    // in its new state.
    bool enabled = hwnd_ && IsWindowEnabled(hwnd_);
    if (v == enabled_ && (!hwnd_ || enabled == v)) return;
    enabled_ = v;
    if (hwnd_ && enabled != v) {
        EnableWindow(hwnd_, v ? TRUE : FALSE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

namespace {
bool SameFont(const Font& a, const Font& b) {
    return a.name == b.name && a.height == b.height && a.color == b.color && a.bold == b.bold;
}
}  // namespace

void Control::SetFont(const Font& f) {
    // Forms and panels set their fonts one after another while they are built: an equal font sends
    // nothing down the subtree.
    const bool same = SameFont(f, font_);
    // parentFont_ is cleared even for an equal font, so the control stops following its parent
    // from then on.
    parentFont_ = false;
    if (same) return;
    font_ = f;
    ApplyFont();
    if (auto* w = dynamic_cast<WinControl*>(this))
        for (Control* child : w->children_) InheritFont(*child, font_);
    Repaint();
}

void Control::InheritFont(Control& c, const Font& f) {
    // Children that set their own font stop the walk, and their subtrees keep that font.
    if (!c.parentFont_ || SameFont(c.font_, f)) return;
    c.font_ = f;
    c.ApplyFont();
    if (auto* w = dynamic_cast<WinControl*>(&c))
        for (Control* child : w->children_) InheritFont(*child, f);
}

void Control::SetColor(COLORREF c) {
    // An unchanged colour causes no repaint.
    if (c == color_) return;
    color_ = c;
    Repaint();
}

void Control::SetId(int id) {
    id_ = id;
    // Updating GWLP_ID keeps the ID carried by WM_COMMAND notifications in step with id_.
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_ID, id);
}

void Control::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

void Control::Repaint() {
    // A graphic is repainted through its container, while a window is redrawn together with its
    // children and frame.
    if (graphic_) InvalidateGraphic();
    if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void Control::InvalidateGraphic() {
    HWND container = ParentWindow();
    // graphicPlaced_ stays empty until PushBounds places the graphic, and a hidden container is
    // skipped.
    if (container && IsWindowVisible(container) && !IsRectEmpty(&graphicPlaced_))
        InvalidateRect(container, &graphicPlaced_, TRUE);
}

void Control::PaintGraphic(HDC) {}

}  // namespace ui
