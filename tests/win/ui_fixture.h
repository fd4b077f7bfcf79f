// A shown host form with scripted dialogs for the toolkit's in-process tests, and key helpers.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "support/FakeDialogs.h"
#include "ui/Application.h"
#include "ui/Controls.h"

namespace ui_test {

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
