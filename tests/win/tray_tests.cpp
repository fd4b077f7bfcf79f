// The notification-area mode: parking the window off the screen with the tool-window style, showing
// it again where it was, and ending the tool from the icon's menu; a window is parked only while its
// icon is really shown, and the icon comes back when the shell restarts.
#include <algorithm>
#include <utility>
#include <vector>

#include "mainform_create_fixture.h"

namespace mainform_test {
namespace {

// The extended style as written: the system itself adds WS_EX_WINDOWEDGE to a window with a
// caption or a sizing frame whatever is written, so that bit is left out of the comparison.
LONG_PTR ExStyleOf(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE; }

int ScreenTop(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.top;
}

void MoveTo(forms::TfrmServicesControlMain& form, int top) {
    SetWindowPos(form.Handle(), nullptr, 100, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ui::Application::Instance().ProcessMessages();
}

// The shell's notification area, scripted: records every call and refuses adds while `refuseAdd`.
class FakeNotificationArea : public ui::NotificationArea {
public:
    bool Notify(DWORD action, NOTIFYICONDATAW& data) override {
        actions.push_back(action);
        if (action == NIM_ADD && refuseAdd) return false;
        icon = data.hIcon;
        return true;
    }
    void AllowMessage(HWND window, UINT msg) override { allowed.emplace_back(window, msg); }

    bool refuseAdd = false;
    HICON icon = nullptr;
    std::vector<DWORD> actions;
    std::vector<std::pair<HWND, UINT>> allowed;
};

class TrayTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        ui::Application::Instance().SetNotificationArea(&area);
    }
    void TearDown() override {
        MainFormTest::TearDown();
        ui::Application::Instance().SetNotificationArea(nullptr);
    }

    FakeNotificationArea area;

    forms::TfrmServicesControlMain& ShownForm(bool autoStart) {
        auto& form = CreateMainForm();
        form.tmr1.SetEnabled(false);  // the state refresh would re-enable and re-caption buttons
        form.Show();
        form.chkAutoStart.SetChecked(autoStart);
        MoveTo(form, 200);
        return form;
    }
};

TEST_F(TrayTest, MenuItems) {
    auto& form = CreateMainForm();
    ASSERT_EQ(form.pmTrayIcon.Items().size(), 3u);
    EXPECT_EQ(form.pmTrayIcon.Items()[0].caption, "显示...");
    EXPECT_EQ(form.pmTrayIcon.Items()[1].caption, "-");
    EXPECT_EQ(form.pmTrayIcon.Items()[2].caption, "退出程序");
    EXPECT_FALSE(form.trycn1.Visible());
}

TEST_F(TrayTest, CloseWithAutoStartParksAndShowRestores) {
    auto& form = ShownForm(true);
    auto& app = ui::Application::Instance();
    ASSERT_EQ(form.Top(), 200);

    form.btnClose.Click();

    EXPECT_TRUE(form.trycn1.Visible());
    EXPECT_EQ(ExStyleOf(form.Handle()), WS_EX_TOOLWINDOW);
    EXPECT_EQ(ExStyleOf(app.Handle()), WS_EX_TOOLWINDOW);
    EXPECT_EQ(form.trycn1.Tag(), 200);
    EXPECT_EQ(form.Top(), 10000);
    EXPECT_EQ(ScreenTop(form.Handle()), 10000);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(app.Terminated());

    form.pmTrayIcon.Click(0);  // "显示..."

    EXPECT_FALSE(form.trycn1.Visible());
    EXPECT_EQ(ExStyleOf(form.Handle()), WS_EX_APPWINDOW);
    EXPECT_EQ(ExStyleOf(app.Handle()), WS_EX_TOOLWINDOW);
    EXPECT_EQ(form.Top(), 200);
    EXPECT_EQ(ScreenTop(form.Handle()), 200);
}

TEST_F(TrayTest, SecondParkingRemembersWhereTheWindowWasMoved) {
    auto& form = ShownForm(true);
    form.btnCloseClick(form.btnClose);
    form.trycn1.OnDblClick();  // double-click on the icon
    EXPECT_EQ(ScreenTop(form.Handle()), 200);

    MoveTo(form, 150);
    form.btnCloseClick(form.btnClose);
    EXPECT_EQ(form.trycn1.Tag(), 150);
    form.mniTrayIconShowClick();

    EXPECT_EQ(ScreenTop(form.Handle()), 150);
    EXPECT_EQ(form.Top(), 150);
}

TEST_F(TrayTest, CloseWithAutoStartOffEndsTheTool) {
    auto& form = ShownForm(false);
    auto& app = ui::Application::Instance();

    form.btnClose.Click();

    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(form.trycn1.Visible());
}

TEST_F(TrayTest, OnlyTheCheckBoxCountsNotTheSavedSwitch) {
    WriteCurrentFile("MorvantaServer.ini", "[ServerConfig]\r\nRecordLogs=0\r\nAutoStart=0\r\n");
    auto& form = ShownForm(true);  // checked on the page, off in the file
    form.btnClose.Click();
    EXPECT_TRUE(form.trycn1.Visible());
    EXPECT_FALSE(ui::Application::Instance().Terminated());
}

TEST_F(TrayTest, QuitFromTheMenuWhileParkedEndsWithTheWindowOffScreen) {
    auto& form = ShownForm(true);
    form.btnClose.Click();

    form.pmTrayIcon.Click(2);  // "退出程序"

    EXPECT_TRUE(ui::Application::Instance().Terminated());
    EXPECT_EQ(ScreenTop(form.Handle()), 10000);
}

TEST_F(TrayTest, AFailedAddReportsAndLeavesTheWindowWhereItIsUntilTheNextCloseSucceeds) {
    auto& form = ShownForm(true);
    const LONG_PTR exStyle = ExStyleOf(form.Handle());
    area.refuseAdd = true;
    // Pressed as the user does: the error reaches the error box through the window procedure.
    auto press = [&] { SendMessageW(form.btnClose.Handle(), BM_CLICK, 0, 0); };

    press();

    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, "Cannot create shell notification icon.");
    EXPECT_EQ(dialogs.MessageBoxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(form.trycn1.Visible());
    EXPECT_EQ(ScreenTop(form.Handle()), 200);
    EXPECT_EQ(ExStyleOf(form.Handle()), exStyle);

    press();  // still refused: reported again, still not parked
    EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
    EXPECT_EQ(ScreenTop(form.Handle()), 200);

    area.refuseAdd = false;
    press();
    EXPECT_TRUE(form.trycn1.Visible());
    EXPECT_EQ(ScreenTop(form.Handle()), 10000);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
}

TEST_F(TrayTest, TheShellsRestartIsLetThroughAndBringsTheIconBack) {
    auto& form = ShownForm(true);
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    EXPECT_NE(std::find(area.allowed.begin(), area.allowed.end(), std::make_pair(form.Handle(), taskbarCreated)),
              area.allowed.end());

    form.btnClose.Click();
    area.actions.clear();
    SendMessageW(form.Handle(), taskbarCreated, 0, 0);
    ASSERT_FALSE(area.actions.empty());
    EXPECT_EQ(area.actions[0], static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(form.trycn1.Visible());
    EXPECT_NE(area.icon, nullptr);

    form.mniTrayIconShowClick();
    area.actions.clear();
    SendMessageW(form.Handle(), taskbarCreated, 0, 0);  // no icon shown: nothing to bring back
    EXPECT_TRUE(area.actions.empty());
}

}  // namespace
}  // namespace mainform_test
