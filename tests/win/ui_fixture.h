// A shown host form with scripted dialogs for the toolkit's in-process tests, and key helpers.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "support/FakeDialogs.h"
#include "ui/Application.h"
#include "ui/Controls.h"

namespace ui_test {

// Counts the sent messages of some kinds each window of this thread receives while it lives.
class SentMessages {
public:
    explicit SentMessages(std::initializer_list<UINT> kinds) : kinds_(kinds) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    }
    SentMessages(const SentMessages&) = delete;
    SentMessages& operator=(const SentMessages&) = delete;
    ~SentMessages() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    // To one window, or to every window when it is null.
    int Count(UINT msg, HWND to = nullptr) const {
        int n = 0;
        for (const auto& [h, m] : seen_)
            if (m == msg && (!to || h == to)) ++n;
        return n;
    }
    void Clear() { seen_.clear(); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HC_ACTION && current_) {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
            for (UINT k : current_->kinds_)
                if (k == m->message) current_->seen_.emplace_back(m->hwnd, m->message);
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline SentMessages* current_ = nullptr;
    std::vector<UINT> kinds_;
    std::vector<std::pair<HWND, UINT>> seen_;
    HHOOK hook_ = nullptr;
};

// The clipboard is the desktop's, shared by the test processes that run side by side: a test that
// uses it holds this lock for its whole run, or another one may find the clipboard open.
class ClipboardTurn {
public:
    ClipboardTurn() : mutex_(CreateMutexW(nullptr, FALSE, L"MorvantaTestsClipboard")) {
        if (mutex_) WaitForSingleObject(mutex_, 30000);
    }
    ClipboardTurn(const ClipboardTurn&) = delete;
    ClipboardTurn& operator=(const ClipboardTurn&) = delete;
    ~ClipboardTurn() {
        if (!mutex_) return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }

private:
    HANDLE mutex_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.SetTitle("服务监控工具");
        app.SetDialogs(&dialogs);
        host = std::make_unique<ui::Form>();
        host->SetClientSize(640, 420);
        host->Show();
    }

    void TearDown() override {
        host.reset();
        app.Reset();
        app.SetDialogs(nullptr);
    }

    // Handles messages until `done` holds or the time is up; true when it held.
    bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000) {
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > timeoutMs) return false;
            app.ProcessMessages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        return true;
    }

    static void KeyDown(HWND target, UINT vk) { SendMessageW(target, WM_KEYDOWN, vk, 1); }
    static void Char(HWND target, wchar_t ch) { SendMessageW(target, WM_CHAR, ch, 1); }

    // Holds Ctrl down for the thread's key-state checks while it lives.
    class CtrlHeld {
    public:
        CtrlHeld() { Set(0x80); }
        ~CtrlHeld() { Set(0); }

    private:
        static void Set(BYTE state) {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_CONTROL] = state;
            keys[VK_LCONTROL] = state;
            SetKeyboardState(keys);
        }
    };

    ui::Application& app = ui::Application::Instance();
    testing_support::FakeDialogs dialogs;
    std::unique_ptr<ui::Form> host;
};

}  // namespace ui_test
