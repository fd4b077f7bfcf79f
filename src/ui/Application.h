// The application object: the hidden application window, the main form, the message loop, message
// boxes and the default error box. One per process.
#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/Style.h"
#include "ui/TrayIcon.h"

namespace ui {

// Message boxes and the folder browser: the Win32 ones in production, scripted answers in tests.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // MessageBoxW; flags are MB_* values; returns the ID* of the button pressed.
    virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) = 0;
    // The folder browser with the prompt; nullopt when cancelled.
    virtual std::optional<std::string> BrowseForFolder(HWND owner, const std::string& prompt) = 0;
};

class Application {
public:
    static Application& Instance();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // Applies one of our built-in styles; an unknown name shows the error box naming it, returns false.
    bool TrySetStyle(const std::string& name);
    const Style& CurrentStyle() const { return style_; }

    HWND Handle() const { return appWindow_; }  // the hidden application window

    // Constructs the form, runs its OnCreate (an error there goes to the error box and the form
    // stays), and makes the first form created the main form. The application owns the form.
    template <class F, class... Args>
    F* CreateForm(Args&&... args) {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        F* raw = form.get();
        AdoptForm(std::move(form));
        return raw;
    }
    Form* MainForm() const { return mainForm_; }
    // Frees a form that CreateForm made (runs its OnDestroy first); null or unknown forms are ignored.
    void ReleaseForm(Form* form);

    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool v) { showMainForm_ = v; }
    void Run();                 // shows the main form (unless ShowMainForm is false) and loops
    void Terminate();           // the loop ends at its next turn
    bool Terminated() const { return terminated_; }
    void ProcessMessages();     // handles every pending message of the thread
    void Restore();             // restores a minimised application
    void DestroyForms();
    // Frees every form and clears Terminated, so that one process can run several loops (tests).
    void Reset();

    // The application's message box: the caller's text, caption and MB_* flags.
    int MessageBox(const std::string& text, const std::string& caption, UINT flags);
    // The plain message box: modal, centred on the screen, one OK button, the title as caption.
    void ShowMessage(const std::string& text);
    std::optional<std::string> BrowseForFolder(const std::string& prompt);
    // The default error box: the error's message, the error icon, OK, the title as caption. A full
    // stop is added to a message whose last character comes after '.' (as the old platform did).
    void ShowException(const std::exception& e);
    void ShowException(const std::string& message);

    Dialogs& GetDialogs();
    void SetDialogs(Dialogs* dialogs);  // null restores the Win32 dialogs
    NotificationArea& GetNotificationArea();
    void SetNotificationArea(NotificationArea* area);  // null restores the shell's

    // Runs fn and sends any exception to the error box; every window procedure goes through this.
    template <class Fn>
    void Guard(Fn&& fn) noexcept {
        try {
            fn();
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(std::string("Unknown error"));
        }
    }

    // Handles one message as the loops do (dialog keys, translation, dispatch); false on WM_QUIT.
    bool HandleMessage(MSG& msg);
    int NextControlId();
    HWND TimerWindow() const { return timerWindow_; }
    // The application's icon (its first icon resource) in the system's large and small sizes.
    HICON Icon() const { return icon_; }
    HICON SmallIcon() const { return smallIcon_; }
    // The shell's "TaskbarCreated" broadcast (Explorer restarted), registered once.
    UINT TaskbarCreatedMessage() const { return taskbarCreated_; }

private:
    Application();
    void AdoptForm(std::unique_ptr<Form> form);
    static LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK TimerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    std::string title_;
    HWND appWindow_ = nullptr;
    Form* mainForm_ = nullptr;
    std::vector<std::unique_ptr<Form>> forms_;
    bool showMainForm_ = true;
    bool terminated_ = false;
    Dialogs* dialogs_ = nullptr;
    std::unique_ptr<Dialogs> win32Dialogs_;
    NotificationArea* notificationArea_ = nullptr;
    std::unique_ptr<NotificationArea> shellNotificationArea_;
    HWND timerWindow_ = nullptr;  // timers tick here, whatever happens to the application window
    Style style_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UINT taskbarCreated_ = 0;
    int nextControlId_ = 1000;
};

}  // namespace ui
