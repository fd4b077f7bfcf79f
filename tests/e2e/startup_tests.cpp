// Start-up of the real program under Wine: one instance per session, the second start's own
// start-up, the instance message, the WebSocket port by reported Windows version, the window's look.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "forms/MainForm.h"
#include "platform/Text.h"
#include "support/E2eTest.h"
#include "support/Fixtures.h"

namespace {

using namespace testing_support;

// The name both the tool and these tests register; RegisterWindowMessageW gives the same message
// id to every process that registers the same string.
constexpr wchar_t kInstanceName[] = L"MorvantaServicesControl10.00000_2019-02-01";


// Failure is ignored, so an existing folder is fine.
void MakeFolder(const std::string& path) { CreateDirectoryW(platform::Widen(path).c_str(), nullptr); }

// A window of the test's own that takes the answer to an announcement.
class AnswerSink {
public:
    // A second sink in the same process finds the class already registered; RegisterClassW then
    // fails, but CreateWindowExW still creates the window from that class.
    AnswerSink() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &AnswerSink::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"StartupTestAnswerSink";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"answer sink", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        // Proc reads this pointer only for the instance message, which arrives after construction
        // through WaitAnswer's pumping.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~AnswerSink() { DestroyWindow(window_); }
    HWND Window() const { return window_; }
    // Pumps this thread's messages until an instance message has arrived or the time is up.
    bool WaitAnswer(std::chrono::milliseconds timeout) {
        // The sink's thread must pump itself, as the answer is posted to its window; the null
        // window filter also dispatches messages for the test's other windows.
        return WaitUntil([&] {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            return received_;
        }, timeout);
    }
    // The parameters of the last instance message received; the answer to an announcement carries
    // 2 and the answering main window here.
    WPARAM wParam = 0;
    LPARAM lParam = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        // Registered once, on the first message any sink sees.
        static const UINT instanceMessage = RegisterWindowMessageW(kInstanceName);
        if (msg == instanceMessage) {
            auto* self = reinterpret_cast<AnswerSink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            self->received_ = true;
            self->wParam = wp;
            self->lParam = lp;
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND window_ = nullptr;
    bool received_ = false;
};

class StartupTest : public E2eTest {};

// Waits while answering the messages of the test's own windows: another process that takes the
// foreground from one of them needs its thread to answer the deactivation.
template <class Condition>
bool WaitPumping(Condition condition, std::chrono::milliseconds timeout) {
    return WaitUntil([&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return condition();
    }, timeout);
}

TEST_F(StartupTest, SecondStartRunsItsOwnStartUpThenBringsTheFirstWindowForwardAndEnds) {
    PrepareFolder();
    Process& first = StartTool();
    HWND firstWindow = WaitToolMainWindow(first.Pid());
    ASSERT_NE(firstWindow, nullptr);
    const std::string firstCaption = GetText(firstWindow);

    // Something else in front first.
    AnswerSink other;
    // The sink goes in front first, so the check at the end proves that the second start brought
    // the first window forward, not that it was in front already.
    ShowWindow(other.Window(), SW_SHOW);
    SetForegroundWindow(other.Window());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Window(); }));

    const std::string secondTool = Folder() + "\\second";
    const std::string secondCurrent = Folder() + "\\second-cwd";
    MakeFolder(secondTool);
    MakeFolder(secondCurrent);
    // The second start's executable folder differs from its current folder, which tells apart
    // where start-up writes its files.
    Process& second = StartTool(secondTool, secondCurrent);

    // Pumped, as the second process takes the foreground from the sink and needs this thread to
    // answer the deactivation.
    ASSERT_TRUE(WaitPumping([&] { return !second.Running(); }, std::chrono::seconds(30)))
        << "the second start did not end";
    EXPECT_EQ(second.ExitCode(), 0u);
    // The default configuration lands in the current folder while the working folders are made
    // beside the executable, and neither appears in the other place.
    EXPECT_EQ(ReadFileBytes(JoinPath(secondCurrent, "MorvantaServer.ini")), testing_support::kDefaultConfigFile);
    EXPECT_FALSE(FileExists(JoinPath(secondTool, "MorvantaServer.ini")));
    for (const char* folder : testing_support::kToolWorkingFolders) {
        EXPECT_TRUE(DirectoryExists(JoinPath(secondTool, folder))) << folder;
        EXPECT_FALSE(DirectoryExists(JoinPath(secondCurrent, folder))) << folder;
    }

    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindow(firstWindow));
    EXPECT_TRUE(IsShown(firstWindow));
    EXPECT_EQ(GetText(firstWindow), firstCaption);
    EXPECT_TRUE(WaitPumping([&] { return GetForegroundWindow() == firstWindow; }, std::chrono::seconds(5)))
        << "in front instead: \"" << GetText(GetForegroundWindow()) << "\"";
}

TEST_F(StartupTest, RunningInstanceAnswersAnnouncementAndIgnoresOtherRequests) {
    PrepareFolder();
    Process& first = StartTool();
    HWND mainWindow = WaitToolMainWindow(first.Pid());
    ASSERT_NE(mainWindow, nullptr);
    const std::string caption = GetText(mainWindow);
    const RECT rect = ScreenRect(mainWindow);
    const UINT instanceMessage = RegisterWindowMessageW(kInstanceName);

    // Every top-level window of the process is asked; only the application window answers, and an
    // unknown request changes nothing and is answered with 0 wherever it goes.
    WindowQuery query;
    query.pid = first.Pid();
    for (HWND w : FindTopWindows(query)) {
        // Preset to a non-zero value, so the expected 0 has to come from each window's answer.
        DWORD_PTR result = 12345;
        // wParam 3 is the unknown request; a hung window aborts the call instead of blocking the
        // test for more than 5 s.
        ASSERT_TRUE(SendMessageTimeoutW(w, instanceMessage, 3, reinterpret_cast<LPARAM>(w), SMTO_ABORTIFHUNG,
                                        5000, &result));
        EXPECT_EQ(result, 0u);
    }
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsShown(mainWindow));
    EXPECT_EQ(GetText(mainWindow), caption);
    const RECT after = ScreenRect(mainWindow);
    EXPECT_EQ(after.left, rect.left);
    EXPECT_EQ(after.top, rect.top);

    AnswerSink sink;
    // BSF_IGNORECURRENTTASK keeps the test's own sink from receiving its own announcement with
    // wParam 1; BSF_POSTMESSAGE returns without waiting on the receivers.
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, instanceMessage, 1,
                            reinterpret_cast<LPARAM>(sink.Window()));
    ASSERT_TRUE(sink.WaitAnswer(std::chrono::seconds(10))) << "no answer to the announcement";
    // wParam 1 announces and lParam names where to answer; the running instance replies with 2 and
    // its main window.
    EXPECT_EQ(sink.wParam, 2u);
    EXPECT_EQ(reinterpret_cast<HWND>(sink.lParam), mainWindow);
    EXPECT_TRUE(first.Running());
}

TEST_F(StartupTest, MinimisedInstanceIsRestoredBeforeItAnswers) {
    PrepareFolder();
    Process& first = StartTool();
    HWND mainWindow = WaitToolMainWindow(first.Pid());
    ASSERT_NE(mainWindow, nullptr);
    ShowWindow(mainWindow, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(mainWindow) != FALSE; }));

    AnswerSink sink;
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients,
                            RegisterWindowMessageW(kInstanceName), 1, reinterpret_cast<LPARAM>(sink.Window()));
    ASSERT_TRUE(sink.WaitAnswer(std::chrono::seconds(10))) << "no answer to the announcement";
    EXPECT_EQ(reinterpret_cast<HWND>(sink.lParam), mainWindow);
    // The restore comes before the answer is posted.
    EXPECT_FALSE(IsIconic(mainWindow));
    EXPECT_TRUE(IsShown(mainWindow));
}

// The version the tool reports is set per executable name in Wine's registry.
class WindowsVersionTest : public E2eTest {
protected:
    // The base tear-down runs first and ends the started processes; then the per-executable Wine
    // setting is removed, so no later test's copy reports Windows 7.
    void TearDown() override {
        E2eTest::TearDown();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\MorvantaWin7Copy.exe");
    }
};

TEST_F(WindowsVersionTest, WebSocketPortHiddenOnWindows10AndShownOnWindows7) {
    PrepareFolder();
    struct Case {
        const char* exeName;
        const char* versionInText;
        bool shown;
    } cases[] = {
        {kToolExeName, "(10.0.", false},
        {"MorvantaWin7Copy.exe", "(6.1.", true},
    };
    // Wine reads AppDefaults per executable name, so only the copy reports Windows 7; the size in
    // bytes counts the terminating null: 5 wide characters, 10 bytes.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\MorvantaWin7Copy.exe", L"Version",
                              REG_SZ, L"win7", sizeof(L"win7")),
              ERROR_SUCCESS);
    const std::string tool = JoinPath(Folder(), kToolExeName);
    // FALSE lets the copy replace one left from an earlier run.
    ASSERT_TRUE(CopyFileW(platform::Widen(tool).c_str(), platform::Widen(JoinPath(Folder(), "MorvantaWin7Copy.exe")).c_str(),
                          FALSE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeName);
        Process& p = processes.Start(JoinPath(Folder(), c.exeName), {}, Folder());
        HWND window = WaitToolMainWindow(p.Pid());
        ASSERT_NE(window, nullptr);
        HWND port = FindChildById(window, forms::ids::kEdtWebsocketPort);
        HWND label = FindChildById(window, forms::ids::kLbl3);
        HWND winVer = FindChildById(window, forms::ids::kLblWinVer);
        ASSERT_TRUE(port && label && winVer);
        EXPECT_EQ(IsShown(port), c.shown);
        EXPECT_EQ(IsShown(label), c.shown);
        // The version label shows the reported version number in brackets: 10.0 for the tool as it
        // is, 6.1 for the copy.
        EXPECT_NE(GetText(winVer).find(c.versionInText), std::string::npos) << GetText(winVer);
        // Ended before the next case, as a second instance in the session would end itself and
        // bring this window forward instead.
        p.Kill();
    }
}

TEST_F(StartupTest, MainWindowPaintsTheStatusPanelItsTextAndThePages) {
    PrepareFolder();
    Process& tool = StartTool();
    HWND window = WaitToolMainWindow(tool.Pid());
    ASSERT_NE(window, nullptr);
    HWND label = FindChildById(window, forms::ids::kLblTips);
    ASSERT_NE(label, nullptr);
    // The status panel is the label's parent window.
    HWND panel = GetParent(label);
    const COLORREF kPanelGrey = RGB(128, 128, 128);

    // The grey status panel with the status text on it: the panel around the label is grey, and the
    // label shows the panel's grey behind dark strokes of text (an unpainted label would be one colour).
    std::optional<ScreenPixels> shot;
    AreaPaint status, text;
    // The wait's outcome is not checked; the values from its last try are checked below with
    // messages, after the screenshot is saved. For example, a label of 2000 pixels needs more than
    // 500 grey ones and at least 100 of ink.
    WaitUntil([&] {
        shot = CaptureWindowArea(window);
        if (!shot) return false;
        status = PaintOf(*shot, ScreenRect(panel), kPanelGrey);
        text = PaintOf(*shot, ScreenRect(label), kPanelGrey);
        return status.background * 2 > status.size && text.background * 4 > text.size && text.ink >= 100;
    });
    ASSERT_TRUE(shot);
    SavePng(*shot, ScreenshotPath("startup_main_window"));
    EXPECT_GT(status.background * 2, status.size) << "grey pixels of the status panel";
    EXPECT_GT(text.background * 4, text.size) << "grey pixels behind the status text";
    EXPECT_GE(text.ink, 100) << "text pixels of the status label";
    EXPECT_NE(GetText(label), "");

    // The other visible pages, chosen as a click on their tab would: each shows its grid on the
    // design's grey with its column titles written in the title row.
    HWND tabs = FindChildByClass(window, "SysTabControl32");
    ASSERT_NE(tabs, nullptr);
    const int grids[] = {forms::ids::kAgdDB, forms::ids::kAgdXMS, forms::ids::kAgdOtherPara};
    for (int tab = 1; tab < 4; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        DWORD_PTR ignored = 0;
        // TCM_SETCURFOCUS, unlike TCM_SETCURSEL, notifies the parent of the change, so the page
        // switch runs as it would for a click.
        SendMessageTimeoutW(tabs, TCM_SETCURFOCUS, tab, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        HWND grid = FindChildById(window, grids[tab - 1]);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return IsShown(grid); }));
        AreaPaint cells, titles;
        WaitUntil([&] {
            shot = CaptureWindowArea(window);
            if (!shot) return false;
            RECT area = ScreenRect(grid);
            // The grey of 243 is the grid's background in the design; more than half the grid must
            // show it.
            cells = PaintOf(*shot, area, RGB(243, 243, 243));
            RECT titleRow = area;
            // The top 26 pixels of the grid are taken as the title row; its most common colour
            // counts as background and everything else as ink, of which there must be at least 30
            // pixels.
            titleRow.bottom = titleRow.top + 26;
            titles = PaintOf(*shot, titleRow, shot->Dominant(titleRow));
            return cells.background * 2 > cells.size && titles.ink >= 30;
        });
        ASSERT_TRUE(shot);
        // Saved on every tab, whatever the checks find.
        SavePng(*shot, ScreenshotPath("startup_main_window_tab" + std::to_string(tab)));
        EXPECT_GT(cells.background * 2, cells.size) << "grey pixels of the grid";
        EXPECT_GE(titles.ink, 30) << "text pixels of the title row";
    }
}

}  // namespace
