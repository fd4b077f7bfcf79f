// Our small forms toolkit over user32/comctl32: an application object, forms and the controls the tool
// uses. Each control owns its window (created in the constructor, destroyed in the destructor) and holds
// its properties in C++; events are plain callbacks. Text is UTF-8; UTF-16 only at the Win32 call.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Control;
class WinControl;
class Form;
class PopupMenu;

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class TextAlign { Left, Center, Right };
enum class BevelKind { None, Lowered, Raised };

struct Font {
    std::string name = "Tahoma";
    int height = 12;               // pixels
    COLORREF color = CLR_INVALID;  // CLR_INVALID: the system's text colour
    bool bold = false;
};

using NotifyEvent = std::function<void(Control& sender)>;
// The typed character (a UTF-16 unit) by reference: setting it to 0 discards the key.
using KeyPressEvent = std::function<void(Control& sender, wchar_t& key)>;

// Base of every control. Not copyable.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND Handle() const { return hwnd_; }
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
    void Attach(HWND hwnd);  // subclasses the window and binds it to this object
    // Creates a window of one of our own classes bound to this object from its first message.
    HWND CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentWindow);
    // Creates a stock control (BUTTON, EDIT, ...) as a child of the parent and attaches it.
    void CreateStock(const wchar_t* className, DWORD style, DWORD exStyle, const std::string& text);
    virtual bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Notifications the parent window receives about this control (WM_COMMAND, WM_NOTIFY,
    // WM_CTLCOLOR*, WM_DRAWITEM), passed on to the control itself.
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    virtual void ApplyFont();
    virtual COLORREF DefaultColor() const;  // background when Color is CLR_INVALID
    COLORREF EffectiveColor() const;
    COLORREF EffectiveTextColor(COLORREF fallback) const;
    HBRUSH BackgroundBrush();               // a brush of EffectiveColor, owned by the control
    void PushBounds();                      // writes left_/top_/width_/height_ to the window
    static void InheritFont(Control& c, const Font& f);  // for children that follow the parent's font
    void Unbind();

    static LRESULT CALLBACK OwnWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK StockSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                              UINT_PTR id, DWORD_PTR ref);
    LRESULT Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool stock);

    HWND hwnd_ = nullptr;
    WinControl* parent_ = nullptr;
    Align align_ = Align::None;
    bool visible_ = true;
    bool enabled_ = true;
    intptr_t tag_ = 0;
    Font font_;
    COLORREF color_ = CLR_INVALID;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    HFONT hfont_ = nullptr;
    bool parentFont_ = true;
    bool ownClass_ = false;
    int id_ = 0;
    HBRUSH brush_ = nullptr;
    COLORREF brushColor_ = CLR_INVALID;

    friend class WinControl;
    friend class Application;
};

// A control that holds other controls and lays out their Align.
class WinControl : public Control {
public:
    ~WinControl() override;
    void Realign();
    const std::vector<Control*>& Children() const { return children_; }

protected:
    explicit WinControl(WinControl* parent);
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void PaintBackground(HDC dc);
    Control* ChildByHandle(HWND hwnd) const;
    // The area that aligned children share (the client area less borders).
    virtual RECT AlignArea() const;

private:
    std::vector<Control*> children_;
    friend class Control;
};

// A plain container; no bevel unless one is set; a caption is drawn in its middle.
class Panel : public WinControl {
public:
    explicit Panel(WinControl* parent);
    void SetBevel(BevelKind outer);
    void SetCaption(const std::string& text);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    RECT AlignArea() const override;

private:
    BevelKind bevel_ = BevelKind::None;
    std::string caption_;
};

// A thin line (separator on the toolbar, edge of a panel): horizontal when wider than high.
class Bevel : public Control {
public:
    explicit Bevel(WinControl* parent);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

// A STATIC control. It sizes itself to its caption unless AutoSize is switched off; its
// background is the parent's (transparent) unless it has a colour of its own.
class Label : public Control {
public:
    explicit Label(WinControl* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    void SetTransparent(bool v);
    void SetAutoSize(bool v);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void ApplyFont() override;

private:
    void FitToText();
    std::string caption_;
    bool transparent_ = true;
    bool autoSize_ = true;
};

// An owner-drawn BUTTON with a caption: draws its face and runs OnClick when pressed (if enabled).
class ButtonBase : public Control {
public:
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    void Click();  // runs OnClick with this button as sender, as a press does (when enabled)

protected:
    ButtonBase(WinControl* parent, int width, int height, DWORD style);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // How the face is drawn: text colour when none is set, flat or raised, hot (under the mouse).
    virtual COLORREF DefaultTextColor() const;
    virtual bool Flat() const { return false; }
    virtual bool Hot() const { return false; }

private:
    std::string caption_;
};

// A flat toolbar button (TSpeedButton): flat look, navy text by default, lit under the mouse.
class SpeedButton : public ButtonBase {
public:
    explicit SpeedButton(WinControl* parent);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    COLORREF DefaultTextColor() const override;
    bool Flat() const override { return true; }
    bool Hot() const override { return hot_; }

private:
    bool hot_ = false;
};

class Button : public ButtonBase {
public:
    explicit Button(WinControl* parent);
};

class Edit : public Control {
public:
    explicit Edit(WinControl* parent);
    std::string Text() const;  // read from the window: what the user typed
    void SetText(const std::string& text);
    void SetReadOnly(bool v);
    KeyPressEvent OnKeyPress;
    NotifyEvent OnChange;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    COLORREF DefaultColor() const override;
};

class CheckBox : public Control {
public:
    explicit CheckBox(WinControl* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    bool Checked() const;
    void SetChecked(bool v);

protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    std::string caption_;
};

// OnClick fires when the user changes the selection.
class ListBox : public Control {
public:
    explicit ListBox(WinControl* parent);
    void AddItem(const std::string& text);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);

protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    COLORREF DefaultColor() const override;
};

class Memo : public Control {
public:
    explicit Memo(WinControl* parent);
    void SetReadOnly(bool v);
    void SetWordWrap(bool v);  // recreates the window with or without the horizontal scroll
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    COLORREF DefaultColor() const override;

private:
    void Build();
    bool wordWrap_ = true;
    bool readOnly_ = false;
};

class PageControl;

class TabSheet : public WinControl {
public:
    TabSheet(PageControl* owner, const std::string& caption);
    ~TabSheet() override;
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    PageControl* Owner() const { return owner_; }
    int PageIndex() const;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    PageControl* owner_;
    std::string caption_;
    bool tabVisible_ = true;
};

// Tabs with pages; only pages whose TabVisible is true get a tab. ActivePageIndex counts every page.
class PageControl : public WinControl {
public:
    explicit PageControl(WinControl* parent);
    int PageCount() const;
    TabSheet* Page(int index) const;
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TabSheet* ActivePage() const;
    // The captions the tab control shows, read back from the window.
    std::vector<std::string> VisibleTabCaptions() const;
    NotifyEvent OnChange;

protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    RECT AlignArea() const override;

private:
    friend class TabSheet;
    void AddPage(TabSheet* page);
    void RemovePage(TabSheet* page);
    void SyncTabs();
    void LayoutPages();
    std::vector<TabSheet*> pages_;
    int active_ = -1;
};

// A timer without a window of its own. Enabling an enabled timer changes nothing; setting the
// interval of an enabled timer restarts it.
class Timer {
public:
    Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t v) { tag_ = v; }
    std::function<void(Timer& sender)> OnTimer;
    void Fire();  // runs OnTimer as a tick does (tests use it)

private:
    unsigned interval_ = 1000;
    bool enabled_ = true;
    intptr_t tag_ = 0;
    UINT_PTR id_ = 0;
    void Arm();
    void Disarm();
    friend class Application;
};

struct MenuItem {
    std::string caption;  // "-" makes a separator
    std::function<void()> onClick;
};

class PopupMenu {
public:
    PopupMenu() = default;
    void Add(const std::string& caption, std::function<void()> onClick = {});
    const std::vector<MenuItem>& Items() const { return items_; }
    void Popup(HWND owner, int x, int y);  // brings owner to the foreground first
    void Click(int index);                 // runs an item's handler as choosing it does

private:
    std::vector<MenuItem> items_;
};

// The notification-area icon: the application's icon, the application title as its tip.
// Re-added when Explorer restarts (the "TaskbarCreated" message).
class TrayIcon {
public:
    explicit TrayIcon(Form* owner);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t v) { tag_ = v; }
    void SetPopupMenu(PopupMenu* menu) { menu_ = menu; }
    std::function<void()> OnDblClick;

private:
    friend class Form;
    bool Notify(NOTIFYICONDATAW& data, DWORD action);
    void FillData(NOTIFYICONDATAW& data) const;
    void HandleCallback(WPARAM wp, LPARAM lp);  // the icon's messages, through the owner form
    Form* owner_;
    bool visible_ = false;
    intptr_t tag_ = 0;
    PopupMenu* menu_ = nullptr;
    UINT id_ = 0;
    bool version4_ = false;
};

enum class FormPosition { Designed, ScreenCenter, DesktopCenter };

// A top-level window. Derived forms build their controls in their constructor; the application then
// runs OnCreate (see Application::CreateForm).
class Form : public WinControl {
public:
    Form();
    ~Form() override;

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    void SetClientSize(int width, int height);
    void SetPosition(FormPosition p);
    // Title-bar icons: none at all, or the system menu with its close box only.
    void SetBorderIcons(bool systemMenu, bool minimize, bool maximize);
    void SetSizeable(bool v);

    void SetVisible(bool v) override;  // Show or Hide
    void Show();
    void Hide();
    bool Showing() const;
    void Close();      // the main form's Close ends the application's loop
    int ShowModal();   // modal loop that keeps dispatching timers and messages; returns the modal result
    void SetModalResult(int r);
    int ModalResult() const { return modalResult_; }
    // Runs OnDestroy once; the application calls it before it frees its forms.
    void RunOnDestroy();

    LONG ExStyle() const;
    void SetExStyle(LONG style);  // SetWindowLongW(GWL_EXSTYLE)

    NotifyEvent OnCreate;
    NotifyEvent OnDestroy;
    NotifyEvent OnShow;
    // Any window message before default handling; return true when handled (result set).
    std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)> OnMessage;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void ApplyFrame();
    void PlaceOnScreen();
    std::string caption_;
    FormPosition position_ = FormPosition::Designed;
    bool shownOnce_ = false;
    int modalResult_ = 0;
    bool inModal_ = false;
    bool destroyRun_ = false;
    bool systemMenu_ = true, minimize_ = true, maximize_ = true, sizeable_ = true;
    std::vector<TrayIcon*> trayIcons_;
    friend class Application;
    friend class TrayIcon;
};

}  // namespace ui
