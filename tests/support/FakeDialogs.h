// Scripted message boxes and folder browser for in-process tests: every call is recorded, answers
// come from queues (or the box's default button when the queue is empty).
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Application.h"

namespace testing_support {

struct DialogCall {
    enum class Kind { MessageBox, BrowseForFolder };
    Kind kind = Kind::MessageBox;
    HWND owner = nullptr;
    std::string text;     // the message, or the browser's prompt
    std::string caption;  // empty for the folder browser
    UINT flags = 0;       // MB_* as passed; 0 for the folder browser
};

class FakeDialogs : public ui::Dialogs {
public:
    // Installs itself as the application's dialogs when `install` is true, and removes itself
    // again when destroyed.
    explicit FakeDialogs(bool install = false);
    ~FakeDialogs() override;

    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
    std::optional<std::string> BrowseForFolder(HWND owner, const std::string& prompt) override;

    // The message boxes only (folder browser calls left out).
    std::vector<DialogCall> MessageBoxes() const;

    std::vector<DialogCall> calls;
    std::deque<int> answers;                          // IDOK, IDYES, IDNO, ...
    std::deque<std::optional<std::string>> folders;   // nullopt: cancelled; empty queue: cancelled
    // While a box is "open": pump messages this long, as a real box's own loop would (timers tick).
    unsigned pumpMilliseconds = 0;
    // Runs while a box is "open" (after the pumping), e.g. to look at the state at that moment.
    std::function<void(const DialogCall&)> whileOpen;

private:
    void Pump() const;
    bool installed_;
};

// The button a box answers with when nobody presses another: its default button.
int DefaultButton(UINT flags);

}  // namespace testing_support
