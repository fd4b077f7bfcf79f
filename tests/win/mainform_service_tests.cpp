// The main window's service state display, service commands, watchdogs and restart request, in-process
// with fakes of the service manager, the shell, the process list, sleeping and the message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "mainform_create_fixture.h"
#include "support/Windows.h"

namespace mainform_test {
namespace {

// The expected label and button captions and shell parameters are compared exactly, including the
// leading blanks of kCloseIdle.
constexpr char kNotInstalled[] = "服务未安装，请安装服务";
constexpr char kListeningPrefix[] = "服务正在监听... 端口:";
constexpr char kStopped[] = "服务已安装，但未启动";
constexpr char kCloseIdle[] = "             关闭 ✖";
constexpr char kCloseListening[] = "服务后台运行 ✖";
constexpr char kNetStart[] = "/C net start _MorvantaServices";
constexpr char kNetStop[] = "/C net stop _MorvantaServices";

using testing_support::ScriptedServiceManager;

// Records the messages that change a window while they reach the windows of this thread.
class WindowWrites {
public:
    // current_ is a single static, so only one WindowWrites may exist at a time. The hook is local
    // to this thread and sees each message sent to a window of this thread before that window's
    // procedure runs.
    WindowWrites() {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &WindowWrites::Proc, nullptr, GetCurrentThreadId());
    }
    ~WindowWrites() {
        // A hook that failed to install is not unhooked. Clearing current_ makes any later Proc
        // call record nothing.
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    WindowWrites(const WindowWrites&) = delete;
    WindowWrites& operator=(const WindowWrites&) = delete;
    // Tests assert this is true, because a failed hook would leave seen empty and make a no-write
    // check pass without checking anything.
    bool Hooked() const { return hook_ != nullptr; }

    std::vector<std::string> seen;  // "<message> to <window class>"

private:
    // Records only the five message kinds that change a window's text, enabled state, visibility,
    // position or style. Every message is still passed on through CallNextHookEx.
    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && current_) {
            const char* name = nullptr;
            switch (m->message) {
            case WM_SETTEXT: name = "WM_SETTEXT"; break;
            case WM_ENABLE: name = "WM_ENABLE"; break;
            case WM_SHOWWINDOW: name = "WM_SHOWWINDOW"; break;
            case WM_WINDOWPOSCHANGING: name = "WM_WINDOWPOSCHANGING"; break;
            case WM_STYLECHANGING: name = "WM_STYLECHANGING"; break;
            default: break;
            }
            if (name) current_->seen.push_back(std::string(name) + " to " + testing_support::ClassName(m->hwnd));
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline WindowWrites* current_ = nullptr;
    HHOOK hook_ = nullptr;
};

class ServiceFormTest : public MainFormTest {
protected:
    // SetUp returns early after a fatal failure in the base class, leaving form null. Once the
    // window is built, its timers are stopped and the shell, sleeper and dialog records from
    // creation are cleared, so each test counts only its own calls.
    void SetUp() override {
        MainFormTest::SetUp();
        if (HasFatalFailure()) return;
        form = &CreateMainForm();
        // The tests tick the timers themselves.
        StopTimers();
        fakes.shell.calls.clear();
        fakes.sleeper.sleeps.clear();
        dialogs.calls.clear();
    }

    void StopTimers() {
        for (ui::Timer* t : {&form->tmr1, &form->tmr2, &form->tmr3, &form->tmrAutoStart, &form->tmrShowXMSDllList})
            t->SetEnabled(false);
    }

    // Shows the state `raw` through a refresh, as a tmr1 tick would.
    void Show(uint32_t raw) {
        // The Column table below maps raw state 0 to not installed, 4 to listening, and 1, 2, 3,
        // 5, 6 and 7 to stopped. tmr1 is the tick that refreshes the display from the service
        // manager.
        fakes.serviceManager.state = raw;
        form->tmr1.Fire();
    }

    // Built from the port box as it is now. It equals the label only while the box is unchanged
    // since the last refresh.
    std::string Listening() const { return kListeningPrefix + form->edtHTTPPort.Text(); }
    std::string Caption() const { return form->lblTips.Caption(); }

    std::vector<std::string> ShellParameters() const {
        std::vector<std::string> out;
        for (const auto& call : fakes.shell.calls) out.push_back(call.parameters);
        return out;
    }

    // 11 runs from the current folder and 13 is the service's executable; 15 is a server of another
    // installation, which no command may end.
    void AddServerProcesses() {
        // A quoted path followed by an argument. Process 13's path differs only in letter case and
        // must still match it, while 12 and 14 have other names and 15 lies in another folder; the
        // stop tests expect only 11 and 13 to be ended.
        fakes.serviceManager.binaryPath = "\"C:\\srv\\MorvantaServer.exe\" /service";
        fakes.processes.processes = {
            {11, "MorvantaServer.exe", currentFolder + "MorvantaServer.exe"},
            {12, "other.exe", currentFolder + "other.exe"},
            {13, "C:\\srv\\morvantaserver.EXE", "C:\\srv\\morvantaserver.EXE"},
            {14, "MorvantaServer.exe.old", currentFolder + "MorvantaServer.exe.old"},
            {15, "MorvantaServer.exe", "D:\\other\\MorvantaServer.exe"},
        };
    }

    forms::TfrmServicesControlMain* form = nullptr;
};

// ---- Service state and status display ----------------------------------------------------------

struct Column {
    const char* name;
    std::vector<uint32_t> rawStates;
    bool settings;  // the three port boxes, both switches, btnSaveOptions
    bool install, uninstall, start, stop, test;
    const char* caption;  // nullptr: the listening text
    const char* closeCaption;
    bool plugins;         // btnLoadXMS, btnUnLoadXMS
    bool runTimeVisible;  // btnShowRunTimeInfo
};

TEST_F(ServiceFormTest, RefreshAppliesEveryRowOfTheControlTableForEachState) {
    const Column columns[] = {
        {"not installed", {0}, true, true, false, false, false, false, kNotInstalled, kCloseIdle, false, false},
        {"listening", {4}, false, false, false, false, true, true, nullptr, kCloseListening, true, true},
        {"stopped", {1, 2, 3, 5, 6, 7}, true, false, true, true, false, false, kStopped, kCloseIdle, false, false},
    };
    // A port that differs from the config's, so the listening caption shows that the box's text is
    // what gets used.
    form->edtHTTPPort.SetText("18080");
    for (const Column& c : columns) {
        for (uint32_t raw : c.rawStates) {
            SCOPED_TRACE(std::string(c.name) + ", raw state " + std::to_string(raw));
            // Every row starts from the opposite of its expected value, so each one must be written.
            for (ui::Control* ctl : {static_cast<ui::Control*>(&form->edtHTTPPort), static_cast<ui::Control*>(&form->edtHttpsPort),
                                     static_cast<ui::Control*>(&form->edtWebsocketPort), static_cast<ui::Control*>(&form->chkRecordLogs),
                                     static_cast<ui::Control*>(&form->chkAutoStart), static_cast<ui::Control*>(&form->btnSaveOptions)})
                ctl->SetEnabled(!c.settings);
            form->btnInstall.SetEnabled(!c.install);
            form->btnUninstall.SetEnabled(!c.uninstall);
            form->btnStart.SetEnabled(!c.start);
            form->btnStop.SetEnabled(!c.stop);
            form->btnTestService.SetEnabled(!c.test);
            form->btnLoadXMS.SetEnabled(!c.plugins);
            form->btnUnLoadXMS.SetEnabled(!c.plugins);
            form->btnShowRunTimeInfo.SetVisible(!c.runTimeVisible);
            form->lblTips.SetCaption("?");
            form->btnClose.SetCaption("?");
            // Controls outside the table keep what they have.
            form->btnLogView.SetEnabled(false);
            form->btnClose.SetEnabled(false);
            form->btn5.SetEnabled(false);
            form->chkAutoStart.SetChecked(true);
            form->edtWebsocketPort.SetText("9999");
            // Reset so each refresh's questions to the service manager are counted on their own.
            fakes.serviceManager.queries = 0;

            Show(raw);

            // A not-installed answer ends the refresh after one question. Every installed state
            // asks a second time, and RefreshAsksForTheLocalServiceAndTheSecondAnswerDecides shows
            // that the second answer decides.
            EXPECT_EQ(fakes.serviceManager.queries, raw == 0 ? 1 : 2);
            EXPECT_EQ(form->edtHTTPPort.Enabled(), c.settings);
            EXPECT_EQ(form->edtHttpsPort.Enabled(), c.settings);
            EXPECT_EQ(form->edtWebsocketPort.Enabled(), c.settings);
            EXPECT_EQ(form->chkRecordLogs.Enabled(), c.settings);
            EXPECT_EQ(form->chkAutoStart.Enabled(), c.settings);
            EXPECT_EQ(form->btnSaveOptions.Enabled(), c.settings);
            EXPECT_EQ(form->btnInstall.Enabled(), c.install);
            EXPECT_EQ(form->btnUninstall.Enabled(), c.uninstall);
            EXPECT_EQ(form->btnStart.Enabled(), c.start);
            EXPECT_EQ(form->btnStop.Enabled(), c.stop);
            EXPECT_EQ(form->btnTestService.Enabled(), c.test);
            EXPECT_EQ(Caption(), c.caption ? std::string(c.caption) : "服务正在监听... 端口:18080");
            EXPECT_EQ(form->btnClose.Caption(), c.closeCaption);
            EXPECT_EQ(form->btnLoadXMS.Enabled(), c.plugins);
            EXPECT_EQ(form->btnUnLoadXMS.Enabled(), c.plugins);
            EXPECT_EQ(form->btnShowRunTimeInfo.Visible(), c.runTimeVisible);
            // The window shows what the control holds.
            EXPECT_EQ(IsWindowEnabled(form->btnStart.Handle()) != FALSE, c.start);
            wchar_t text[128] = {};
            GetWindowTextW(form->lblTips.Handle(), text, 128);
            // The label's window text must match the caption the wrapper reports.
            EXPECT_EQ(platform::Narrow(text), Caption());

            EXPECT_FALSE(form->btnLogView.Enabled());
            EXPECT_FALSE(form->btnClose.Enabled());
            EXPECT_FALSE(form->btn5.Enabled());
            EXPECT_TRUE(form->chkAutoStart.Checked());
            EXPECT_EQ(form->edtWebsocketPort.Text(), "9999");
            EXPECT_EQ(form->edtHTTPPort.Text(), "18080");
        }
    }
}

TEST_F(ServiceFormTest, RefreshAsksForTheLocalServiceAndTheSecondAnswerDecides) {
    // A second window with its own scripted service manager. It is never shown, and its refresh is
    // called directly instead of through tmr1.
    ScriptedServiceManager scm;
    forms::Environment env = fakes.Make(toolFolder);
    env.serviceManager = &scm;
    forms::TfrmServicesControlMain other(env);
    other.edtHTTPPort.SetText("81");

    scm.answers = {4, 1};  // running at the first question, stopped at the second
    other.RefreshServiceStatus();
    EXPECT_EQ(other.lblTips.Caption(), kStopped);
    // Both questions are recorded with the same text, and each refresh asks twice when the first
    // answer is not 0.
    EXPECT_EQ(scm.asked, (std::vector<std::string>{"|_MorvantaServices", "|_MorvantaServices"}));

    // A stopped first answer with a listening second answer shows the listening text. The first
    // answer only decides whether the service is installed.
    scm.answers = {2, 4};
    other.RefreshServiceStatus();
    EXPECT_EQ(other.lblTips.Caption(), "服务正在监听... 端口:81");

    // With 0 as the first answer, the refresh shows the not-installed text and never asks a second
    // time.
    scm.answers = {0, 4};
    scm.asked.clear();
    other.RefreshServiceStatus();
    EXPECT_EQ(other.lblTips.Caption(), kNotInstalled);
    EXPECT_EQ(scm.asked.size(), 1u);
}

TEST_F(ServiceFormTest, ARefreshThatChangesNothingTouchesNoWindow) {
    form->Show();
    for (uint32_t raw : {0u, 4u, 1u}) {
        SCOPED_TRACE("raw state " + std::to_string(raw));
        // Brings the window to the state and lets tmr2 settle the label. RedrawWindow then flushes
        // pending paints, so the GetUpdateRect checks below see only what the second refresh
        // caused.
        Show(raw);
        form->tmr2.Fire();  // the label comes to rest at 8 unless listening
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

        // The hook is installed only now, so it records only the messages of the repeated refresh.
        WindowWrites writes;
        ASSERT_TRUE(writes.Hooked());
        Show(raw);
        // While listening, each tmr2 tick moves the label, so the tick is repeated only in the
        // states where the label is already at rest.
        if (raw != 4) form->tmr2.Fire();

        EXPECT_EQ(writes.seen, std::vector<std::string>{});
        std::vector<HWND> windows = testing_support::ChildWindows(form->Handle());
        windows.push_back(form->Handle());
        for (HWND w : windows)
            EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE)) << "waits for a repaint: " << testing_support::ClassName(w)
                                                           << " id " << GetDlgCtrlID(w);
    }
    // A change still reaches the window.
    form->btnStart.SetEnabled(false);
    // Raw state 1 is a stopped state, in which btnStart must be enabled. The disabled button is a
    // real change the refresh must still write.
    Show(1);
    EXPECT_TRUE(IsWindowEnabled(form->btnStart.Handle()));
}

TEST_F(ServiceFormTest, ListeningTextCarriesThePortBoxTextOfTheRefresh) {
    form->edtHTTPPort.SetText("");
    Show(4);
    EXPECT_EQ(Caption(), "服务正在监听... 端口:");
    // Typing into the box leaves the label unchanged until the next refresh reads the box.
    form->edtHTTPPort.SetText("8090");  // typed, not saved
    EXPECT_EQ(Caption(), "服务正在监听... 端口:");
    Show(4);
    EXPECT_EQ(Caption(), "服务正在监听... 端口:8090");
}

TEST_F(ServiceFormTest, LabelSweepsBetween8And132WhileListening) {
    // With raw state 4 the label shows the listening text, which the sweep requires.
    Show(4);
    form->lblTips.SetLeft(8);
    form->tmr2.SetTag(0);
    std::vector<int> lefts;
    for (int i = 0; i < 126; ++i) {
        form->tmr2.Fire();
        lefts.push_back(form->lblTips.Left());
    }
    std::vector<int> expected;
    // The expected positions fit this rule: each tick first moves the label 2 pixels in the
    // direction kept in tmr2's Tag (0 means right), and then turns once it reaches 132 or 8.
    // Starting at 8, that gives 10 to 132, then 130 back to 8, then 10 and 12, which is 126 ticks.
    for (int x = 10; x <= 132; x += 2) expected.push_back(x);  // 62 steps right
    for (int x = 130; x >= 8; x -= 2) expected.push_back(x);   // 62 steps left
    expected.push_back(10);
    expected.push_back(12);
    EXPECT_EQ(lefts, expected);
    // After 126 ticks the label is moving right again, so the Tag is back to 0.
    EXPECT_EQ(form->tmr2.Tag(), 0);
}

TEST_F(ServiceFormTest, LabelRestsAt8UnlessItShowsTheListeningTextOfThePortBoxNow) {
    for (uint32_t raw : {0u, 1u}) {
        Show(raw);
        form->lblTips.SetLeft(50);
        // -1 is set as the direction so that the check can show it is left untouched.
        form->tmr2.SetTag(-1);
        form->tmr2.Fire();
        EXPECT_EQ(form->lblTips.Left(), 8);
        EXPECT_EQ(form->tmr2.Tag(), -1);  // the direction is left alone
    }
    // Listening, but the port box changed since the refresh: no longer the listening text.
    Show(4);
    // Appending to the box makes the listening text built from it differ from the label's caption.
    // The tick must then treat the label as not listening and reset it to 8.
    form->edtHTTPPort.SetText(form->edtHTTPPort.Text() + "1");
    form->lblTips.SetLeft(50);
    form->tmr2.Fire();
    EXPECT_EQ(form->lblTips.Left(), 8);
}

TEST_F(ServiceFormTest, LabelTurnsFromMinusOneAtTheStartOfAListeningPeriod) {
    Show(4);
    form->lblTips.SetLeft(8);
    form->tmr2.SetTag(-1);
    // Moving comes before turning: from 8 with direction -1 the label first goes to 6, then the
    // direction turns to 0, and the next ticks give 8 and 10.
    form->tmr2.Fire();
    EXPECT_EQ(form->lblTips.Left(), 6);
    EXPECT_EQ(form->tmr2.Tag(), 0);
    form->tmr2.Fire();
    EXPECT_EQ(form->lblTips.Left(), 8);
    form->tmr2.Fire();
    EXPECT_EQ(form->lblTips.Left(), 10);
}

// ---- Service commands ----------------------------------------------------------------------------

TEST_F(ServiceFormTest, InstallRunsTheInstallerAndRefreshesAtOnce) {
    Show(0);
    // Simulates the installer finishing while the shell call runs. The caption checks below can
    // then show that a refresh followed the call at once.
    fakes.shell.onExecute = [&](const testing_support::ShellCall&) { fakes.serviceManager.state = 1; };
    form->btnInstall.Click();
    ASSERT_EQ(fakes.shell.calls.size(), 1u);
    const auto& call = fakes.shell.calls[0];
    EXPECT_EQ(call.owner, static_cast<void*>(form->Handle()));
    EXPECT_EQ(call.verb, "open");
    // A relative path with an empty folder, so the file is resolved from the process's current
    // folder.
    EXPECT_EQ(call.file, ".\\MorvantaServer.exe");
    EXPECT_EQ(call.parameters, " /install /silent");
    EXPECT_EQ(call.folder, "");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
    EXPECT_EQ(Caption(), kStopped);
    EXPECT_FALSE(form->btnInstall.Enabled());
    EXPECT_TRUE(form->btnStart.Enabled());
}

TEST_F(ServiceFormTest, InstallButtonIsEnabledAgainByTheRefreshWhileStillNotInstalled) {
    Show(0);
    // With no onExecute, the state stays 0. The refresh after the command enables the install
    // button again and keeps the not-installed text.
    form->btnInstall.Click();
    EXPECT_TRUE(form->btnInstall.Enabled());
    EXPECT_EQ(Caption(), kNotInstalled);
}

TEST_F(ServiceFormTest, UninstallRunsTheUninstallerWithoutRefresh) {
    Show(1);
    // The fake now reports not installed, and the counter is zeroed. A refresh would show up both
    // as a query and as a changed caption.
    fakes.serviceManager.state = 0;
    fakes.serviceManager.queries = 0;
    form->btnUninstall.Click();
    ASSERT_EQ(fakes.shell.calls.size(), 1u);
    const auto& call = fakes.shell.calls[0];
    EXPECT_EQ(call.owner, static_cast<void*>(form->Handle()));
    EXPECT_EQ(call.verb, "open");
    EXPECT_EQ(call.file, ".\\MorvantaServer.exe");
    EXPECT_EQ(call.parameters, " /uninstall /silent");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
    EXPECT_FALSE(form->btnUninstall.Enabled());
    EXPECT_TRUE(form->btnStart.Enabled());
    EXPECT_EQ(Caption(), kStopped);
    // The stopped caption, the still enabled btnStart and zero queries together show that no
    // refresh ran.
    EXPECT_EQ(fakes.serviceManager.queries, 0);
}

TEST_F(ServiceFormTest, StopAsksTwiceAndChangesNothingUnlessBothAnswersAreYes) {
    struct Case {
        std::deque<int> answers;
        size_t questions;
    };
    // Any answer other than IDYES (IDNO or IDCANCEL) ends the command. The second question is
    // asked only after a first IDYES.
    const Case cases[] = {{{IDNO}, 1}, {{IDYES, IDNO}, 2}, {{IDCANCEL}, 1}, {{IDYES, IDCANCEL}, 2}};
    for (const Case& c : cases) {
        Show(4);
        AddServerProcesses();
        dialogs.calls.clear();
        dialogs.answers = c.answers;
        form->btnStop.Click();
        ASSERT_EQ(dialogs.calls.size(), c.questions);
        EXPECT_TRUE(fakes.shell.calls.empty());
        EXPECT_TRUE(fakes.processes.terminated.empty());
        EXPECT_TRUE(fakes.sleeper.sleeps.empty());
        EXPECT_TRUE(form->btnStop.Enabled());
    }
}

TEST_F(ServiceFormTest, StopWithTwoYesSendsTheStopRequestPausesAndEndsTheServerProcesses) {
    Show(4);
    AddServerProcesses();
    dialogs.answers = {IDYES, IDYES};
    // 99 is a value the counters never take, so it shows whether the pause ran at all.
    size_t shellCallsAtSleep = 0, terminatedAtSleep = 99;
    fakes.sleeper.onSleep = [&] {
        shellCallsAtSleep = fakes.shell.calls.size();
        terminatedAtSleep = fakes.processes.terminated.size();
    };
    form->btnStop.Click();

    ASSERT_EQ(dialogs.calls.size(), 2u);
    // Both questions are Yes/No questions with a question icon and the second button as the
    // default.
    const UINT question = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    EXPECT_EQ(dialogs.calls[0].text, "是否确定停止服务？");
    EXPECT_EQ(dialogs.calls[0].caption, "提示");
    EXPECT_EQ(dialogs.calls[0].flags, question);
    EXPECT_EQ(dialogs.calls[1].text, "停止服务将导致客户端不能正常工作！");
    EXPECT_EQ(dialogs.calls[1].caption, "再次确认");
    EXPECT_EQ(dialogs.calls[1].flags, question);

    EXPECT_FALSE(form->btnStop.Enabled());
    ASSERT_EQ(fakes.shell.calls.size(), 1u);
    const auto& call = fakes.shell.calls[0];
    EXPECT_EQ(call.owner, static_cast<void*>(form->Handle()));
    EXPECT_EQ(call.verb, "");
    EXPECT_EQ(call.file, "cmd.exe");
    EXPECT_EQ(call.parameters, kNetStop);
    EXPECT_EQ(call.show, SW_HIDE);
    // The stop command pauses exactly once, for 100. This is unlike the start wait's repeated
    // pauses of 10.
    EXPECT_EQ(fakes.sleeper.sleeps, std::vector<unsigned>{100});
    EXPECT_EQ(shellCallsAtSleep, 1u);  // the stop request went out before the pause
    EXPECT_EQ(terminatedAtSleep, 0u);  // the processes are ended after it
    // Only 11 (this folder's server) and 13 (the service's executable) are ended. 12, 14 and 15
    // are spared.
    EXPECT_EQ(fakes.processes.terminated, (std::vector<uint32_t>{11, 13}));
    EXPECT_EQ(Caption(), Listening());  // no refresh follows
}

TEST_F(ServiceFormTest, StartAppliesTheCaptionRuleAndSendsTheStartRequest) {
    Show(1);
    form->SetCaption("x");
    fakes.shell.onExecute = [&](const testing_support::ShellCall&) { fakes.serviceManager.state = 4; };
    // Every pause runs a refresh, so the wait sees the listening text after its first turn and
    // ends.
    fakes.sleeper.onSleep = [&] { form->tmr1.Fire(); };
    form->btnStart.Click();
    // Only the start of the caption is fixed; what follows "(" is not compared.
    EXPECT_EQ(form->Caption().rfind("Orvanta Services Controler 服务版本：V0.0.0.0 (", 0), 0u);
    ASSERT_EQ(fakes.shell.calls.size(), 1u);
    const auto& call = fakes.shell.calls[0];
    EXPECT_EQ(call.owner, static_cast<void*>(form->Handle()));
    EXPECT_EQ(call.verb, "");
    EXPECT_EQ(call.file, "cmd.exe");
    EXPECT_EQ(call.parameters, kNetStart);
    EXPECT_EQ(call.folder, "");
    EXPECT_EQ(call.show, SW_HIDE);
}

TEST_F(ServiceFormTest, StartWaitEndsAtTheFirstRefreshThatShowsTheListeningText) {
    Show(1);
    // Raw state 2 is a stopped state, so the first two refreshes keep the stopped text.
    fakes.shell.onExecute = [&](const testing_support::ShellCall&) { fakes.serviceManager.state = 2; };
    // The service reports running from the third turn on; the refresh runs on every turn.
    fakes.sleeper.onSleep = [&] {
        // The state turns to listening during the third pause. The refresh in that same pause
        // shows the listening text, so the wait ends after 3 turns of 10.
        if (fakes.sleeper.sleeps.size() == 3) fakes.serviceManager.state = 4;
        form->tmr1.Fire();
    };
    form->btnStart.Click();
    EXPECT_EQ(fakes.sleeper.sleeps, std::vector<unsigned>(3, 10));
    EXPECT_EQ(Caption(), Listening());
    EXPECT_FALSE(form->btnStart.Enabled());
}

TEST_F(ServiceFormTest, StartWaitLetsTimerMessagesThrough) {
    Show(1);
    fakes.shell.onExecute = [&](const testing_support::ShellCall&) { fakes.serviceManager.state = 4; };
    // A real refresh tick: the wait must handle the thread's messages for it to arrive.
    form->tmr1.SetInterval(20);
    form->tmr1.SetEnabled(true);
    fakes.sleeper.onSleep = [] { ::Sleep(10); };
    form->btnStart.Click();
    form->tmr1.SetEnabled(false);
    EXPECT_EQ(Caption(), Listening());
    // Fewer than 500 turns shows the wait ended on the refresh and not on its turn limit.
    EXPECT_LT(fakes.sleeper.sleeps.size(), 500u);
}

TEST_F(ServiceFormTest, StartWaitEndsAfter500TurnsWhenTheServiceNeverListens) {
    Show(1);
    fakes.serviceManager.queries = 0;
    int refreshesBetweenTurns = 0;
    fakes.sleeper.onSleep = [&] {
        form->tmr1.Fire();
        ++refreshesBetweenTurns;
    };
    form->btnStart.Click();
    // The wait is limited to 500 turns of 10 when the label never shows the listening text.
    EXPECT_EQ(fakes.sleeper.sleeps, std::vector<unsigned>(500, 10));
    // A refresh ran between every two turns, each asking the service manager afresh (twice, as the
    // service is installed): the wait ended on its count, not for want of a refresh.
    EXPECT_EQ(refreshesBetweenTurns, 500);
    EXPECT_EQ(fakes.serviceManager.queries, 2 * refreshesBetweenTurns);
    EXPECT_EQ(Caption(), kStopped);
    EXPECT_TRUE(dialogs.calls.empty());
    // The button, disabled by the command, comes back with the refresh of the stopped state.
    EXPECT_TRUE(form->btnStart.Enabled());
}

TEST_F(ServiceFormTest, StartWhileAlreadyListeningDoesNotWait) {
    Show(4);
    // The handler is called directly. The label already shows the listening text, so the request
    // goes out and no turn is waited.
    form->btnStart.OnClick(form->btnStart);
    EXPECT_EQ(ShellParameters(), std::vector<std::string>{kNetStart});
    EXPECT_TRUE(fakes.sleeper.sleeps.empty());
}

TEST_F(ServiceFormTest, StartWaitEndsOnceTheApplicationIsAskedToTerminate) {
    Show(1);
    fakes.sleeper.onSleep = [&] {
        // Asking the application to terminate during the seventh pause ends the wait after that
        // turn.
        if (fakes.sleeper.sleeps.size() == 7) ui::Application::Instance().Terminate();
    };
    form->btnStart.Click();
    EXPECT_EQ(fakes.sleeper.sleeps.size(), 7u);
}

TEST_F(ServiceFormTest, OnlyOneStartWaitRunsAtATime) {
    Show(1);
    // The switch is on and the count is already 5, so each tmrAutoStart tick while stopped runs
    // the start command, as StoppedServiceWatchdogCountsFiveTicksThenStartsOnEveryStoppedTick
    // shows.
    form->chkAutoStart.SetChecked(true);
    form->tmrAutoStart.SetTag(5);
    int depth = 0, maxDepth = 0;
    // Every turn of the outer wait lets a stopped-service tick through, which runs the start
    // command again: each inner command sends its request and returns at once.
    fakes.sleeper.onSleep = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        form->tmrAutoStart.Fire();
        --depth;
    };
    form->btnStart.Click();
    // A depth of 1 shows that no inner command reached a pause of its own: each inner command only
    // sent its request while the outer wait was running.
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(fakes.sleeper.sleeps.size(), 500u);
    // 501 start requests: the outer command's request plus one from each of the 500 ticks.
    EXPECT_EQ(ShellParameters(), std::vector<std::string>(501, kNetStart));

    // Once the outer wait is over, a start command waits again.
    fakes.sleeper.onSleep = nullptr;
    fakes.sleeper.sleeps.clear();
    // With the outer wait over, a new command must wait its full 500 turns again, so the
    // one-at-a-time guard has been released.
    form->btnStart.OnClick(form->btnStart);
    EXPECT_EQ(fakes.sleeper.sleeps.size(), 500u);
}

TEST_F(ServiceFormTest, AWaitLeftByAnErrorDoesNotBlockLaterWaits) {
    Show(1);
    fakes.sleeper.onSleep = [] { throw std::runtime_error("boom"); };
    // The exception from a pause escapes the click handler. A later click must still get a full
    // wait, so the guard is released even when the wait ends on an exception.
    EXPECT_THROW(form->btnStartClick(form->btnStart), std::runtime_error);
    fakes.sleeper.onSleep = nullptr;
    fakes.sleeper.sleeps.clear();
    form->btnStartClick(form->btnStart);
    EXPECT_EQ(fakes.sleeper.sleeps.size(), 500u);
}

// ---- Watchdogs -----------------------------------------------------------------------------------

TEST_F(ServiceFormTest, StoppedServiceWatchdogCountsFiveTicksThenStartsOnEveryStoppedTick) {
    form->chkAutoStart.SetChecked(true);
    Show(1);
    fakes.sleeper.onSleep = nullptr;
    // With the switch on and the service stopped, ticks 1 to 5 only raise the Tag count. No start
    // request goes out yet.
    for (int tick = 1; tick <= 5; ++tick) {
        form->tmrAutoStart.Fire();
        EXPECT_EQ(form->tmrAutoStart.Tag(), tick);
        EXPECT_TRUE(fakes.shell.calls.empty());
    }
    // From the sixth tick on, every tick sends a start request and the count stays at 5. Each
    // start waits its 500 turns, because the state never becomes listening.
    for (int tick = 6; tick <= 8; ++tick) {
        form->tmrAutoStart.Fire();
        EXPECT_EQ(form->tmrAutoStart.Tag(), 5);
        EXPECT_EQ(fakes.shell.calls.size(), static_cast<size_t>(tick - 5));
    }
    EXPECT_EQ(ShellParameters(), std::vector<std::string>(3, kNetStart));

    // Another text sets the count back; the next stopped stretch counts from 1.
    for (uint32_t other : {4u, 0u}) {
        Show(1);
        form->tmrAutoStart.SetTag(5);
        Show(other);
        form->tmrAutoStart.Fire();
        EXPECT_EQ(form->tmrAutoStart.Tag(), 0);
        Show(1);
        form->tmrAutoStart.Fire();
        EXPECT_EQ(form->tmrAutoStart.Tag(), 1);
    }
}

TEST_F(ServiceFormTest, StoppedServiceWatchdogWithTheSwitchOffKeepsItsCount) {
    form->chkAutoStart.SetChecked(false);
    for (uint32_t raw : {1u, 4u, 0u}) {
        // With the switch off, the count of 3 must survive a tick in every state.
        Show(raw);
        form->tmrAutoStart.SetTag(3);
        form->tmrAutoStart.Fire();
        EXPECT_EQ(form->tmrAutoStart.Tag(), 3);
    }
    // Off at 5 and on again while stopped: the first tick starts.
    Show(1);
    form->tmrAutoStart.SetTag(5);
    form->tmrAutoStart.Fire();
    EXPECT_TRUE(fakes.shell.calls.empty());
    // The count of 5 kept while the switch was off means the first tick after switching it on
    // starts the service.
    form->chkAutoStart.SetChecked(true);
    form->tmrAutoStart.Fire();
    EXPECT_EQ(ShellParameters(), std::vector<std::string>{kNetStart});
}

TEST_F(ServiceFormTest, StoppedServiceWatchdogStartsThroughTheStartButtonsClickEvent) {
    form->chkAutoStart.SetChecked(true);
    Show(1);
    form->tmrAutoStart.SetTag(5);
    std::vector<ui::Control*> senders;
    // Replacing OnClick records the sender, which shows that the watchdog starts by raising
    // btnStart's click event with btnStart as the sender.
    form->btnStart.OnClick = [&](ui::Control& sender) { senders.push_back(&sender); };
    form->tmrAutoStart.Fire();
    EXPECT_EQ(senders, std::vector<ui::Control*>{&form->btnStart});
}

TEST_F(ServiceFormTest, ErrorMarkerWatchdogInEachState) {
    const std::string marker = toolFolder + "MorvantaServer.error";
    struct Case {
        const char* name;
        uint32_t raw;
        bool marker;
        std::vector<std::string> shell;
        bool markerAfter;
        std::vector<uint32_t> terminated;
    };
    // Rows: without the marker nothing happens. With the marker, not installed leaves it in place;
    // stopped sends a start request and deletes it; listening sends a stop request, ends processes
    // 11 and 13, and keeps it.
    const Case cases[] = {
        {"no marker, not installed", 0, false, {}, false, {}},
        {"no marker, stopped", 1, false, {}, false, {}},
        {"no marker, listening", 4, false, {}, false, {}},
        {"marker, not installed", 0, true, {}, true, {}},
        {"marker, stopped", 1, true, {kNetStart}, false, {}},
        {"marker, listening", 4, true, {kNetStop}, true, {11, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.raw);
        AddServerProcesses();
        fakes.processes.terminated.clear();
        fakes.shell.calls.clear();
        fakes.sleeper.sleeps.clear();
        if (c.marker) {
            ASSERT_TRUE(testing_support::WriteFileBytes(marker, "error\r\n"));
        } else {
            DeleteFileW(platform::Widen(marker).c_str());
        }
        bool tmr3EnabledDuringStart = true;
        // Records whether tmr3 was enabled during the start command's wait, since only the
        // stopped-with-marker case pauses.
        fakes.sleeper.onSleep = [&] { tmr3EnabledDuringStart = form->tmr3.Enabled(); };

        form->tmr3.SetEnabled(true);  // a tick comes only from a running timer
        form->tmr3.Fire();

        EXPECT_EQ(ShellParameters(), c.shell);
        EXPECT_EQ(testing_support::FileExists(marker), c.markerAfter);
        EXPECT_EQ(fakes.processes.terminated, c.terminated);
        // After every case tmr3 is enabled again, including the case where the tick switched it
        // off during the start.
        EXPECT_TRUE(form->tmr3.Enabled());
        if (c.raw == 1 && c.marker) {
            EXPECT_FALSE(tmr3EnabledDuringStart);      // disabled for the whole start command
            EXPECT_EQ(fakes.sleeper.sleeps.size(), 500u);
        } else {
            EXPECT_TRUE(fakes.sleeper.sleeps.empty());  // the listening case ends processes with no pause
        }
        form->tmr3.SetEnabled(false);
    }
    DeleteFileW(platform::Widen(marker).c_str());
}

TEST_F(ServiceFormTest, ErrorMarkerWatchdogIsEnabledAgainAfterAnError) {
    const std::string marker = toolFolder + "MorvantaServer.error";
    ASSERT_TRUE(testing_support::WriteFileBytes(marker, "x"));
    Show(4);
    fakes.shell.onExecute = [](const testing_support::ShellCall&) { throw std::runtime_error("shell failed"); };
    // The handler is called directly, so the shell's exception reaches the test. tmr3 must still
    // be enabled afterwards.
    EXPECT_THROW(form->tmr3Timer(form->tmr3), std::runtime_error);
    EXPECT_TRUE(form->tmr3.Enabled());
    form->tmr3.SetEnabled(false);
}

TEST_F(ServiceFormTest, ErrorMarkerOverSuccessiveTicksStopsThenRestartsTheService) {
    const std::string marker = toolFolder + "MorvantaServer.error";
    ASSERT_TRUE(testing_support::WriteFileBytes(marker, "x"));
    AddServerProcesses();
    Show(4);
    form->tmr3.Fire();  // stop request, processes ended
    // While the label still shows the listening text, each tick with the marker present sends
    // another stop request. The marker stays until a start.
    form->tmr3.Fire();  // still listening on the label: again
    EXPECT_EQ(ShellParameters(), (std::vector<std::string>{kNetStop, kNetStop}));
    EXPECT_TRUE(testing_support::FileExists(marker));
    Show(1);
    fakes.shell.onExecute = [&](const testing_support::ShellCall& call) {
        if (call.parameters == kNetStart) fakes.serviceManager.state = 4;
    };
    // The refresh in the start wait shows the listening text, so the start command returns after
    // its first turn.
    fakes.sleeper.onSleep = [&] { form->tmr1.Fire(); };
    form->tmr3.Fire();
    EXPECT_EQ(ShellParameters(), (std::vector<std::string>{kNetStop, kNetStop, kNetStart}));
    EXPECT_FALSE(testing_support::FileExists(marker));
    EXPECT_EQ(Caption(), Listening());
    form->tmr3.SetEnabled(false);
}

// ---- Restart request -----------------------------------------------------------------------------

LRESULT SendText(forms::TfrmServicesControlMain& form, const std::u16string& text) {
    // SendText sends text as UTF-16 through WM_COPYDATA. RestartDataIsReadWithinCbDataOnly sends
    // dwData 0 and still expects a restart, so the 7 here does not gate the request.
    COPYDATASTRUCT cds{};
    cds.dwData = 7;
    // The size includes the terminating zero: "00" gives (2 + 1) * 2 = 6 bytes.
    cds.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    cds.lpData = const_cast<char16_t*>(text.c_str());
    return SendMessageW(form.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

TEST_F(ServiceFormTest, RestartTextsOtherThan00AreShownAndDoNothingElse) {
    Show(1);
    // Near misses of "00": a shorter text, a longer text, blanks on either side, an empty text,
    // full-width look-alikes and other text. Each must only be shown in a box.
    const std::u16string texts[] = {u"0", u"000", u"00 ", u"", u" 00", u"Ｏ０", u"重启"};
    for (const auto& text : texts) {
        dialogs.calls.clear();
        LRESULT r = SendText(*form, text);
        EXPECT_EQ(r, 0);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        // Each UTF-16 unit is widened one to one. This is a direct copy on Windows, where wchar_t
        // is 16-bit UTF-16.
        std::wstring wide(text.begin(), text.end());
        EXPECT_EQ(dialogs.calls[0].text, platform::Narrow(wide));
        EXPECT_EQ(dialogs.calls[0].caption, "服务监控工具");
        // Only the button and icon bits are compared, so any other flags do not affect the check.
        EXPECT_EQ(dialogs.calls[0].flags & (MB_TYPEMASK | MB_ICONMASK), static_cast<UINT>(MB_OK));
    }
    EXPECT_TRUE(fakes.shell.calls.empty());
    EXPECT_TRUE(fakes.sleeper.sleeps.empty());
}

TEST_F(ServiceFormTest, Restart00WhileStoppedSkipsTheWaitAndStarts) {
    Show(1);
    size_t shownBeforeStop = 99;
    // Records how many boxes had been shown when the stop request went out, and makes the start
    // request bring the service up.
    fakes.shell.onExecute = [&](const testing_support::ShellCall& call) {
        if (call.parameters == kNetStop) shownBeforeStop = dialogs.calls.size();
        if (call.parameters == kNetStart) fakes.serviceManager.state = 4;
    };
    fakes.sleeper.onSleep = [&] { form->tmr1.Fire(); };
    EXPECT_EQ(SendText(*form, u"00"), 0);
    EXPECT_EQ(shownBeforeStop, 1u);  // the text is shown first
    EXPECT_EQ(ShellParameters(), (std::vector<std::string>{kNetStop, kNetStart}));
    // No restart wait; the start command's wait took one turn.
    EXPECT_EQ(fakes.sleeper.sleeps, std::vector<unsigned>{10});
    EXPECT_EQ(fakes.shell.calls[0].owner, static_cast<void*>(form->Handle()));
}

TEST_F(ServiceFormTest, Restart00WhileListeningHoldsTheWindowFor801TurnsThenStarts) {
    Show(4);
    AddServerProcesses();
    fakes.shell.onExecute = [&](const testing_support::ShellCall& call) {
        // The stop request makes the fake report stopped. No refresh runs during the restart wait,
        // so the label keeps the listening text.
        if (call.parameters == kNetStop) fakes.serviceManager.state = 1;
    };
    // A message posted during the wait must still be waiting afterwards: the wait handles none.
    PostMessageW(form->Handle(), WM_NULL, 0, 0);
    bool messagePendingAtEnd = false;
    fakes.sleeper.onSleep = [&] {
        MSG msg;
        messagePendingAtEnd = PeekMessageW(&msg, form->Handle(), WM_NULL, WM_NULL, PM_NOREMOVE) != FALSE;
    };
    EXPECT_EQ(SendText(*form, u"00"), 0);
    // The restart wait holds the window for 801 turns of 10 without handling messages.
    EXPECT_EQ(fakes.sleeper.sleeps, std::vector<unsigned>(801, 10));
    EXPECT_TRUE(messagePendingAtEnd);
    // The label still shows the listening text: the start request goes out without a wait.
    EXPECT_EQ(ShellParameters(), (std::vector<std::string>{kNetStop, kNetStart}));
    EXPECT_EQ(Caption(), Listening());
    EXPECT_TRUE(fakes.processes.terminated.empty());  // the restart request ends no process
}

TEST_F(ServiceFormTest, RestartDataIsReadWithinCbDataOnly) {
    Show(4);
    struct Case {
        const char* name;
        std::string bytes;  // the data as sent
        DWORD cbData;
        bool nullData;
        const char* shown;
        bool restarts;
    };
    // Two UTF-16 "0" units with no terminating zero, 4 bytes in all.
    const std::string zeroZero("0\0" "0\0", 4);
    // cbData counts bytes, and the text is expected to be read as UTF-16 up to cbData / 2 units,
    // stopping at the first zero unit. cbData 5 reads 2 units; cbData 4 cuts "000" to "00"; "0",
    // zero, "0" reads "0". A null pointer or cbData 0 reads as empty.
    const Case cases[] = {
        {"no zero inside cbData", zeroZero, 4, false, "00", true},
        {"odd cbData ignores its last byte", zeroZero + std::string("\0\0", 2), 5, false, "00", true},
        {"cbData cuts the text", std::string("0\0" "0\0" "0\0\0\0", 8), 4, false, "00", true},
        {"zero before the end of cbData", std::string("0\0\0\0" "0\0", 6), 6, false, "0", false},
        {"null data pointer", {}, 4, true, "", false},
        {"cbData 0", zeroZero, 0, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        fakes.shell.calls.clear();
        fakes.sleeper.sleeps.clear();
        COPYDATASTRUCT cds{};
        cds.cbData = c.cbData;
        // dwData is left at 0 here, and the rows that carry "00" still expect a restart.
        cds.lpData = c.nullData ? nullptr : const_cast<char*>(c.bytes.data());
        EXPECT_EQ(SendMessageW(form->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 0);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, c.shown);
        EXPECT_EQ(!fakes.shell.calls.empty(), c.restarts);
    }
    // No COPYDATASTRUCT at all reads as the empty text.
    dialogs.calls.clear();
    // An lParam of 0 means there is no COPYDATASTRUCT. It must still produce one box, with empty
    // text, and return 0.
    EXPECT_EQ(SendMessageW(form->Handle(), WM_COPYDATA, 0, 0), 0);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "");
}

TEST_F(ServiceFormTest, RestartDuringAStartWaitStartsWithoutASecondWait) {
    Show(1);
    bool sent = false;
    fakes.sleeper.onSleep = [&] {
        // Sends the request once, during the second pause of the start wait, while the label still
        // shows the stopped text.
        if (!sent && fakes.sleeper.sleeps.size() == 2) {
            sent = true;
            SendText(*form, u"00");  // the label shows the stopped text: no restart wait
        }
    };
    form->btnStart.Click();
    // The restart's own start request returns at once because the outer start wait is still
    // running. That outer wait then continues to its 500-turn limit, because the state never
    // becomes listening.
    EXPECT_EQ(ShellParameters(), (std::vector<std::string>{kNetStart, kNetStop, kNetStart}));
    EXPECT_EQ(fakes.sleeper.sleeps.size(), 500u);
}

}  // namespace
}  // namespace mainform_test
