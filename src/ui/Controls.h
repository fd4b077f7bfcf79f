// Our small forms toolkit over user32/comctl32: an application object, forms and the controls the tool
// uses. Each control owns its window (created in the constructor, destroyed in the destructor) and holds
// its properties in C++; events are plain callbacks. Text is UTF-8; UTF-16 only at the Win32 call.
#pragma once
#include <windows.h>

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

    const Font& GetFont() const { return font_; }
    void SetFont(const Font& f);
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF c);  // background; CLR_INVALID: the parent's / system's

    NotifyEvent OnClick;

protected:
    explicit Control(WinControl* parent);
    void Attach(HWND hwnd);  // subclasses the window and binds it to this object
    virtual bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    virtual void ApplyFont();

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

    friend class WinControl;
    friend class Application;
};

// A control that holds other controls and lays out their Align.
class WinControl : public Control {
public:
    void Realign();
    const std::vector<Control*>& Children() const { return children_; }

protected:
    explicit WinControl(WinControl* parent);
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    std::vector<Control*> children_;
    friend class Control;
};

class Panel : public WinControl {
public:
    explicit Panel(WinControl* parent);
    void SetBevel(BevelKind outer);
    void SetCaption(const std::string& text);
};

// A thin line (separator on the toolbar, edge of a panel).
class Bevel : public Control {
public:
    explicit Bevel(WinControl* parent);
};

class Label : public Control {
public:
    explicit Label(WinControl* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    void SetTransparent(bool v);

private:
    std::string caption_;
};

// A flat toolbar button (TSpeedButton): caption, flat look, navy text by default.
class SpeedButton : public Control {
public:
    explicit SpeedButton(WinControl* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    void Click();  // runs OnClick with this button as sender, as a press does (when enabled)

private:
    std::string caption_;
};

class Button : public Control {
public:
    explicit Button(WinControl* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    void Click();

private:
    std::string caption_;
};

class Edit : public Control {
public:
    explicit Edit(WinControl* parent);
    std::string Text() const;  // read from the window: what the user typed
    void SetText(const std::string& text);
    void SetReadOnly(bool v);
    KeyPressEvent OnKeyPress;
};

class CheckBox : public Control {
public:
    explicit CheckBox(WinControl* parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    bool Checked() const;
    void SetChecked(bool v);

private:
    std::string caption_;
};

class ListBox : public Control {
public:
    explicit ListBox(WinControl* parent);
};

class Memo : public Control {
public:
    explicit Memo(WinControl* parent);
    void SetReadOnly(bool v);
    void SetWordWrap(bool v);
    std::string Text() const;
    void SetText(const std::string& text);
};

class PageControl;

class TabSheet : public WinControl {
public:
    TabSheet(PageControl* owner, const std::string& caption);
    std::string Caption() const { return caption_; }
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    PageControl* Owner() const { return owner_; }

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
    std::vector<std::string> VisibleTabCaptions() const;

private:
    friend class TabSheet;
    void AddPage(TabSheet* page);
    void SyncTabs();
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
    Form* owner_;
    bool visible_ = false;
    intptr_t tag_ = 0;
    PopupMenu* menu_ = nullptr;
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

    void Show();
    void Close();      // the main form's Close ends the application's loop
    int ShowModal();   // modal loop that keeps dispatching timers and messages; returns the modal result
    void SetModalResult(int r);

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
    std::string caption_;
    FormPosition position_ = FormPosition::Designed;
    bool shownOnce_ = false;
    int modalResult_ = 0;
    bool inModal_ = false;
    friend class Application;
};

}  // namespace ui
