// Scripted message boxes and folder browser for in-process tests.
#include "support/FakeDialogs.h"

namespace testing_support {

// The flag is stored so that the destructor clears the application's dialogs only when this object
// set them. An instance made with false is never registered but can still be called directly.
FakeDialogs::FakeDialogs(bool install) : installed_(install) {
    if (installed_) ui::Application::Instance().SetDialogs(this);
}

FakeDialogs::~FakeDialogs() {
    if (installed_) ui::Application::Instance().SetDialogs(nullptr);
}

// Each box type is mapped to its first, second and third buttons, and then MB_DEFMASK picks one of
// them. Two-button types repeat their second button as the third, and MB_OK or an unknown type
// gives IDOK in every slot. For example, MB_YESNO | MB_DEFBUTTON2 gives IDNO, and MB_YESNOCANCEL
// with no default flag gives IDYES.
int DefaultButton(UINT flags) {
    int first = IDOK, second = IDOK, third = IDOK;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: first = IDOK, second = third = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: first = IDABORT, second = IDRETRY, third = IDIGNORE; break;
    case MB_YESNOCANCEL: first = IDYES, second = IDNO, third = IDCANCEL; break;
    case MB_YESNO: first = IDYES, second = third = IDNO; break;
    case MB_RETRYCANCEL: first = IDRETRY, second = third = IDCANCEL; break;
    default: break;
    }
    switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2: return second;
    case MB_DEFBUTTON3: return third;
    default: return first;
    }
}

// The unsigned difference of two GetTickCount values stays correct even if the counter wraps.
// Sleep(5) stops the loop from spinning between passes.
void FakeDialogs::Pump() const {
    if (pumpMilliseconds == 0) return;
    DWORD start = GetTickCount();
    auto& app = ui::Application::Instance();
    while (GetTickCount() - start < pumpMilliseconds) {
        app.ProcessMessages();
        Sleep(5);
    }
}

// The order is fixed: the call is recorded, messages are pumped, and whileOpen runs before an
// answer is taken from the queue. So whileOpen already finds the call in `calls`, sees the state
// after timers ran, and sees the answer still queued.
int FakeDialogs::MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    DialogCall call{DialogCall::Kind::MessageBox, owner, text, caption, flags};
    calls.push_back(call);
    Pump();
    if (whileOpen) whileOpen(call);
    if (answers.empty()) return DefaultButton(flags);
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> FakeDialogs::BrowseForFolder(HWND owner, const std::string& prompt) {
    DialogCall call{DialogCall::Kind::BrowseForFolder, owner, prompt, {}, 0};
    calls.push_back(call);
    Pump();
    if (whileOpen) whileOpen(call);
    // An empty queue answers std::nullopt, the same as a queued cancel.
    if (folders.empty()) return std::nullopt;
    auto answer = folders.front();
    folders.pop_front();
    return answer;
}

// The message boxes keep the order in which they were called.
std::vector<DialogCall> FakeDialogs::MessageBoxes() const {
    std::vector<DialogCall> out;
    for (const auto& c : calls)
        if (c.kind == DialogCall::Kind::MessageBox) out.push_back(c);
    return out;
}

}  // namespace testing_support
