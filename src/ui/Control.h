// The base of every control of our toolkit: binds one C++ object to one window, holds the properties
// (bounds, align, visibility, enabled state, font, colour, caption) and pushes them to the window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

class WinControl;

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class TextAlign { Left, Center, Right };
enum class BevelKind { None, Lowered, Raised };

struct Font {
    std::string name = "Tahoma";
    int height = 12;               // pixels
    COLORREF color = CLR_INVALID;  // CLR_INVALID: the system's text colour
    bool bold = false;
};

class Control;
using NotifyEvent = std::function<void(Control& sender)>;
// The typed character (a UTF-16 unit) by reference: setting it to 0 discards the key.
using KeyPressEvent = std::function<void(Control& sender, wchar_t& key)>;

// Base of every control. Not copyable. A property set to the value it already has touches no window:
// the tool sets the same states every second, and each needless repaint costs (Wine, remote desktop).
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // The window, made now (with its waiting ancestors) if it still waits, as a driver or a message
    // to it needs one. A window waits while its form is built, on a page not shown yet, and on a page
    // made with PageWindow::WhenShown until that page is first shown.
    HWND Handle() const;
    // Whether the window has been made, without making it.
    bool HasWindow() const { return hwnd_ != nullptr; }
    WinControl* Parent() const { return parent_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);

    Align GetAlign() const { return align_; }
    void SetAlign(Align a);
    // Space kept free around an aligned control inside the share its container gives it.
    void SetMargins(int left, int top, int right, int bottom);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t v) { tag_ = v; }

    // A control takes its parent's font until it is given one of its own (and follows the parent's
    // later changes until then).
    const Font& GetFont() const { return font_; }
    void SetFont(const Font& f);
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF c);  // background; CLR_INVALID: the parent's / system's

    // The control id (GWLP_ID), by which outside test drivers find the window. Assigned in creation
    // order from 1000 up (clear of IDOK and IDCANCEL); a form may give fixed ids.
    int Id() const { return id_; }
    void SetId(int id);
    void SetFocus();
    void Repaint();  // invalidates the window

    NotifyEvent OnClick;

protected:
    explicit Control(WinControl* parent);

    // The caption: the controls that show one make these two public.
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    // Shows a changed caption; by default as the window text.
    virtual void CaptionChanged();

    void Attach(HWND hwnd);  // subclasses the window and binds it to this object
    // Creates a window of one of our own classes bound to this object from its first message.
    HWND CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentWindow);
    // Creates a stock control (BUTTON, EDIT, ...) as a child of the parent and attaches it.
    void CreateStock(const wchar_t* className, DWORD style, DWORD exStyle, const std::string& text);
    // While the parent's window waits, both of the above only note what to create.
    // Makes the control's window wait until CreateWaitingWindow; its properties are kept meanwhile.
    void WaitForWindow(const wchar_t* className, DWORD style, DWORD exStyle, bool own);
    bool WindowWaiting() const { return waiting_.has_value(); }
    // Children made now wait for their window: this one's waits, or it holds them (a form being built).
    bool ChildrenWait() const { return waiting_.has_value() || holdChildren_; }
    // The parent's window for a child made now; null while the children wait.
    HWND ParentWindow() const;
    // Creates the waiting window with the properties held so far, then the children's, and lays them
    // out. Nothing when the window is not waiting or the parent's window does not exist yet.
    void CreateWaitingWindow();
    // Creates the window now if it waits (with its waiting ancestors): for contents that live only in
    // the window (list items).
    void EnsureWindow();
    // A waiting child its container leaves waiting when it makes its own window (a page not shown).
    virtual bool DefersWindow() const { return false; }
    // Paints a control without a window of its own (graphic_) on its container's DC, at its bounds.
    virtual void PaintGraphic(HDC dc);
    // A waiting window made only when it is first shown or its handle is asked for.
    virtual bool WaitsUntilShown() const { return false; }
    // Just before a waiting window is made: a last chance to settle the bounds it is made with.
    virtual void WaitingWindowCreating() {}
    // After a waiting window has been created: pushes what the constructor's window would have been given.
    virtual void WaitingWindowCreated();
    virtual bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Notifications the parent window receives about this control (WM_COMMAND, WM_NOTIFY,
    // WM_CTLCOLOR*, WM_DRAWITEM), passed on to the control itself. By default a WM_COMMAND with the
    // code in clickNotification_ runs OnClick.
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Gives the window a font object for font_ when its face differs from the one it has.
    void ApplyFont();
    // After the window has been given a new font object.
    virtual void FontChanged();
    virtual COLORREF DefaultColor() const;  // background when Color is CLR_INVALID
    // Text colour for a WM_CTLCOLOR* message: the style's text on faces, its window text elsewhere.
    virtual COLORREF TextColor(UINT ctlColorMsg) const;
    // Answers a WM_CTLCOLOR* message: sets the DC's colours and returns the background brush.
    HBRUSH CtlColor(UINT ctlColorMsg, HDC dc);
    COLORREF EffectiveColor() const;
    COLORREF EffectiveTextColor(COLORREF fallback) const;
    HBRUSH BackgroundBrush();               // a brush of EffectiveColor, owned by the control
    void PushBounds();                      // writes left_/top_/width_/height_ to the window
    void InvalidateGraphic();               // a graphic control's area of its container, to repaint
    void KeepSiblingOrder();                // a window made late takes its place among its siblings
    static void InheritFont(Control& c, const Font& f);  // for children that follow the parent's font
    void Unbind();

    static LRESULT CALLBACK OwnWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK StockProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // The stock class's own handling of a message, for a subclassed stock control.
    LRESULT CallStock(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool stock);

    HWND hwnd_ = nullptr;
    WinControl* parent_ = nullptr;
    Align align_ = Align::None;
    RECT margins_{};
    bool visible_ = true;
    bool enabled_ = true;
    intptr_t tag_ = 0;
    Font font_;
    COLORREF color_ = CLR_INVALID;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    HFONT hfont_ = nullptr;  // shared (SharedFont), not owned
    Font fontFace_;  // what hfont_ was made from
    bool parentFont_ = true;
    bool ownClass_ = false;
    bool holdChildren_ = false;  // see ChildrenWait
    // No window of its own: the container paints it (a bevel line). A window per line would cost a
    // creation, an erase and a paint of its own at every start.
    bool graphic_ = false;
    RECT graphicPlaced_{};  // where a graphic control was last painted from
    int id_ = 0;
    HBRUSH brush_ = nullptr;
    COLORREF brushColor_ = CLR_INVALID;
    std::string caption_;
    int clickNotification_ = -1;  // the WM_COMMAND code that means a click; -1: none
    struct WaitingWindow {
        const wchar_t* className;
        DWORD style;
        DWORD exStyle;
        bool own;  // one of our classes (CreateOwn) rather than a stock control
    };
    std::optional<WaitingWindow> waiting_;

    friend class WinControl;
    friend class Application;
};

}  // namespace ui
