// A top-level window. Derived forms build their controls in their constructor; the application then
// runs OnCreate (see Application::CreateForm).
#pragma once
#include <functional>
#include <vector>

#include "ui/WinControl.h"

namespace ui {

class TrayIcon;

enum class FormPosition { Designed, ScreenCenter, DesktopCenter };

// When the windows of a form's controls are made. AtOnce: each with its control. AfterOnCreate: the
// controls only hold their properties while the constructor and OnCreate set them; then the windows
// are made once, where they belong, with their final text, font and state (a window set up after it
// was made costs a message, a move or a repaint for each property, dear under Wine or on a remote
// desktop). Pages not shown then are made soon after the form first appears (see TabSheet).
enum class ChildWindows { AtOnce, AfterOnCreate };

class Form : public WinControl {
public:
    explicit Form(ChildWindows children = ChildWindows::AtOnce);
    ~Form() override;
    // Makes the windows the form held back (AfterOnCreate); the application calls it after OnCreate.
    void CreateHeldWindows();

    using Control::Caption;
    using Control::SetCaption;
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

    // The message the form's notification-area icons send their clicks with.
    static constexpr UINT kTrayMessage = WM_APP + 0x2A0;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void ApplyFrame();
    void PlaceOnScreen();
    FormPosition position_ = FormPosition::Designed;
    bool shownOnce_ = false;
    bool deferredTimerSet_ = false;  // the windows left waiting are made after the first appearance
    int modalResult_ = 0;
    bool inModal_ = false;
    bool destroyRun_ = false;
    bool systemMenu_ = true, minimize_ = true, maximize_ = true, sizeable_ = true;
    std::vector<TrayIcon*> trayIcons_;
    friend class Application;
    friend class TrayIcon;
};

}  // namespace ui
