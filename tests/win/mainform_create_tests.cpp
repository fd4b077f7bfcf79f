// Creating the main window: working folders, the configuration load, the caption rule, the Windows
// version and the WebSocket port, the settings controls, the error path of a bad switch, the pages.
#include <vector>

#include "config/ConfigFile.h"
#include "mainform_create_fixture.h"
#include <commctrl.h>
#include "service/ServiceState.h"
#include "service/Win32Services.h"
#include "support/Fixtures.h"
#include "support/Windows.h"

namespace mainform_test {
namespace {

using testing_support::DirectoryExists;
using testing_support::FileExists;
using testing_support::ReadFileBytes;

// Sets the file's last-write time to a local date-time.
void SetLocalWriteTime(const std::string& path, const service::LocalDateTime& t) {
    // The local time is converted to UTC with the current time zone (nullptr), because the file
    // time is stored in UTC while the caption shows it in local form. The caption therefore shows
    // t in any zone. Only the last-write time is passed, so the creation and access times stay as
    // they were.
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(t.year);
    local.wMonth = static_cast<WORD>(t.month);
    local.wDay = static_cast<WORD>(t.day);
    local.wHour = static_cast<WORD>(t.hour);
    local.wMinute = static_cast<WORD>(t.minute);
    local.wSecond = static_cast<WORD>(t.second);
    SYSTEMTIME utc{};
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    // FILE_WRITE_ATTRIBUTES is all that SetFileTime needs. FILE_SHARE_READ lets readers open the
    // file meanwhile.
    HANDLE file = CreateFileW(platform::Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &ft));
    CloseHandle(file);
}

void CopyInto(const std::string& from, const std::string& to) {
    // FALSE lets the copy overwrite a file left by an earlier case.
    ASSERT_TRUE(CopyFileW(platform::Widen(from).c_str(), platform::Widen(to).c_str(), FALSE)) << from;
}

std::string FixtureFile(const char* name) { return testing_support::JoinPath(testing_support::FixturesDir(), name); }

// On a first start the working folders go under the tool folder only, and the default file goes
// into the current folder only. The controls are filled from that default text, with HTTP port 80.
TEST_F(MainFormTest, FirstStartCreatesFoldersUnderToolFolderAndDefaultFileInCurrentFolder) {
    auto& form = CreateMainForm();

    for (const char* folder : testing_support::kToolWorkingFolders) {
        EXPECT_TRUE(DirectoryExists(toolFolder + folder)) << folder;
        EXPECT_FALSE(DirectoryExists(currentFolder + folder)) << folder;
    }
    EXPECT_EQ(ReadFileBytes(currentFolder + "MorvantaServer.ini"), testing_support::kDefaultConfigFile);
    EXPECT_FALSE(FileExists(toolFolder + "MorvantaServer.ini"));
    EXPECT_EQ(form.FConfigIni.Text(), testing_support::kDefaultConfigFile);

    EXPECT_EQ(form.edtHTTPPort.Text(), "80");
    EXPECT_EQ(form.edtHttpsPort.Text(), "443");
    EXPECT_EQ(form.edtWebsocketPort.Text(), "8888");
    EXPECT_TRUE(form.chkRecordLogs.Checked());
    EXPECT_TRUE(form.chkAutoStart.Checked());
    EXPECT_EQ(form.agdOtherPara.Cell(0, 0), "ReportImageURL【报告库图片路径】");
    EXPECT_EQ(form.agdOtherPara.Cell(0, 1), "");
    EXPECT_EQ(form.pgc1.ActivePageIndex(), 0);
    EXPECT_TRUE(form.tmrShowXMSDllList.Enabled());
    EXPECT_EQ(form.tmrShowXMSDllList.Interval(), 100u);
    EXPECT_TRUE(dialogs.calls.empty());
    // Creation asks the service manager at least once for the service state.
    EXPECT_GE(fakes.serviceManager.queries, 1);
}

// Six pages exist, but only four have tabs, in this order. The two hidden pages and the controls
// on them never get a window.
TEST_F(MainFormTest, VisibleTabsReadInOrderAndHiddenPagesHaveNoTab) {
    auto& form = CreateMainForm();
    const std::vector<std::string> expected = {"(&1)服务参数", "(&2)数据库连接", "(&3)服务插件管理",
                                               "(&4)其他参数设置"};
    EXPECT_EQ(form.pgc1.VisibleTabCaptions(), expected);
    EXPECT_FALSE(form.ts2.TabVisible());
    EXPECT_FALSE(form.ts3.TabVisible());
    EXPECT_EQ(form.pgc1.PageCount(), 6);
    // Never shown, they make no windows.
    const ui::Control* hidden[] = {&form.ts2, &form.lstReservations, &form.btnAdd, &form.ts3,
                                   &form.pnl4, &form.mmoCertInfo, &form.lstSsl};
    for (const ui::Control* c : hidden) EXPECT_FALSE(c->HasWindow());

    // The design's page (the last one) leaves no outline on its tab once the first page is selected.
    form.Show();
    ui::Application::Instance().ProcessMessages();
    HWND tabs = form.pgc1.Handle();
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURFOCUS, 0, 0), 0);

    // Switching pages with the toolbar moves the tab focus with the selection, so no outline stays
    // on the earlier tab.
    form.btnDBLinkClick(form);
    EXPECT_EQ(form.pgc1.ActivePageIndex(), 1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURFOCUS, 0, 0), 1);
    form.btnServerParaClick(form);
    EXPECT_EQ(form.pgc1.ActivePageIndex(), 0);
}

// Loading an existing file never rewrites it. An empty HTTPSPort and a missing WebSocketPort both
// show as empty boxes, "false" unchecks, and "2" checks.
TEST_F(MainFormTest, ExistingFileFillsControlsAndIsNotRewritten) {
    // ReportImageURL holds "D:\图片" in code page 936, as a file without byte-order mark is read.
    const std::string file =
        "[ServerConfig]\r\nHTTPPort=8080\r\nHTTPSPort=\r\nRecordLogs=false\r\nAutoStart=2\r\n"
        "ReportImageURL=D:\\\xCD\xBC\xC6\xAC\r\n";
    WriteCurrentFile("MorvantaServer.ini", file);

    auto& form = CreateMainForm();

    EXPECT_EQ(ReadFileBytes(currentFolder + "MorvantaServer.ini"), file);
    EXPECT_EQ(form.edtHTTPPort.Text(), "8080");
    EXPECT_EQ(form.edtHttpsPort.Text(), "");
    EXPECT_EQ(form.edtWebsocketPort.Text(), "");
    EXPECT_FALSE(form.chkRecordLogs.Checked());
    EXPECT_TRUE(form.chkAutoStart.Checked());
    EXPECT_EQ(form.agdOtherPara.Cell(0, 1), "D:\\图片");
    EXPECT_EQ(form.pgc1.ActivePageIndex(), 0);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(MainFormTest, SwitchTextsReadAsBooleans) {
    struct Case {
        const char* stored;
        bool checked;
    };
    // Text switches match in any letter case, and any nonzero number counts as true, as "2" shows.
    const Case cases[] = {{"True", true}, {"FALSE", false}, {"-1", true}, {"0", false}, {"2", true}, {"tRuE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteCurrentFile("MorvantaServer.ini", std::string("[ServerConfig]\r\nRecordLogs=") + c.stored +
                                                   "\r\nAutoStart=" + c.stored + "\r\n");
        auto& form = CreateMainForm();
        EXPECT_EQ(form.chkRecordLogs.Checked(), c.checked);
        EXPECT_EQ(form.chkAutoStart.Checked(), c.checked);
        EXPECT_TRUE(dialogs.calls.empty());
        // Reset so the next iteration's CreateMainForm makes a new main window.
        ui::Application::Instance().Reset();
    }
}

// A switch that is not a boolean, or a missing one read as '', stops creation at the switches. It
// shows one error box titled with the application title set in SetUp.
TEST_F(MainFormTest, BadSwitchShowsErrorBoxAndWindowOpensOnOtherParametersPage) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"[ServerConfig]\r\nHTTPPort=81\r\nHTTPSPort=444\r\nWebSocketPort=9999\r\nRecordLogs=yes\r\nAutoStart=True\r\n"
         "ReportImageURL=C:\\img\r\n",
         "'yes' is not a valid boolean value."},
        {"[ServerConfig]\r\nHTTPPort=81\r\nHTTPSPort=444\r\nWebSocketPort=9999\r\nAutoStart=True\r\n",
         "'' is not a valid boolean value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.calls.clear();
        WriteCurrentFile("MorvantaServer.ini", c.file);

        auto& form = CreateMainForm();

        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, c.message);
        EXPECT_EQ(dialogs.calls[0].caption, "服务监控工具");
        // The icon and button bits are masked separately, so other flag bits do not affect the
        // check.
        EXPECT_EQ(dialogs.calls[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(dialogs.calls[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        // The steps before the switches ran; the later ones did not.
        EXPECT_EQ(form.edtHTTPPort.Text(), "81");
        EXPECT_EQ(form.edtHttpsPort.Text(), "444");
        EXPECT_EQ(form.edtWebsocketPort.Text(), "9999");
        EXPECT_FALSE(form.chkRecordLogs.Checked());
        EXPECT_FALSE(form.chkAutoStart.Checked());
        EXPECT_EQ(form.agdOtherPara.Cell(0, 1), "2");
        // The window still opens, on page index 5 (ts6). The caption rule still runs and the
        // window becomes the application's main form.
        EXPECT_EQ(form.pgc1.ActivePageIndex(), 5);
        EXPECT_EQ(form.pgc1.Page(5), &form.ts6);
        EXPECT_TRUE(form.tmrShowXMSDllList.Enabled());
        EXPECT_EQ(form.Caption().rfind("Orvanta Services Controler 服务版本：V", 0), 0u);
        EXPECT_EQ(ui::Application::Instance().MainForm(), &form);
        ui::Application::Instance().Reset();
    }
}

TEST_F(MainFormTest, CaptionShowsServerVersionAndFileDate) {
    const service::LocalDateTime written{2021, 3, 4, 5, 6, 7};
    struct Case {
        const char* name;
        const char* source;  // fixture copied as .\MorvantaServer.exe; nullptr: no server executable
        const char* caption;
    };
    const Case cases[] = {
        {"stand-in with version", testing_support::kServerExe,
         "Orvanta Services Controler 服务版本：V2.5.7.1 (2021-03-04 05:06:07)"},
        {"no version resource", "_NoVersion.dll",
         "Orvanta Services Controler 服务版本：V0.0.0.0 (2021-03-04 05:06:07)"},
        {"missing", nullptr, "Orvanta Services Controler 服务版本：V0.0.0.0 (1899-12-30 00:00:00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string server = currentFolder + "MorvantaServer.exe";
        // Each case starts with no server executable; a delete of a missing file just fails.
        DeleteFileW(platform::Widen(server).c_str());
        if (c.source) {
            CopyInto(FixtureFile(c.source), server);
            SetLocalWriteTime(server, written);
        }
        auto& form = CreateMainForm();
        EXPECT_EQ(form.Caption(), c.caption);
        // The stored caption and the real window text must match.
        EXPECT_EQ(testing_support::GetText(form.Handle()), c.caption);
        ui::Application::Instance().Reset();
    }
}

// Only the time part uses the regional separator, so the date keeps its '-'.
TEST_F(MainFormTest, CaptionTimeUsesTheRegionalTimeSeparator) {
    const std::string server = currentFolder + "MorvantaServer.exe";
    CopyInto(FixtureFile(testing_support::kServerExe), server);
    SetLocalWriteTime(server, {2021, 3, 4, 5, 6, 7});
    timeSeparator = ".";
    auto& form = CreateMainForm();
    EXPECT_EQ(form.Caption(), "Orvanta Services Controler 服务版本：V2.5.7.1 (2021-03-04 05.06.07)");
}

TEST_F(MainFormTest, CaptionRuleKeepsTheLastDateWhenTheExecutableGoes) {
    const std::string server = currentFolder + "MorvantaServer.exe";
    CopyInto(FixtureFile(testing_support::kServerExe), server);
    SetLocalWriteTime(server, {2020, 12, 31, 23, 59, 58});
    auto& form = CreateMainForm();
    ASSERT_TRUE(DeleteFileW(platform::Widen(server).c_str()));

    form.ApplyCaptionRule();

    EXPECT_EQ(form.Caption(), "Orvanta Services Controler 服务版本：V0.0.0.0 (2020-12-31 23:59:58)");
}

TEST_F(MainFormTest, WebSocketPortVisibilityFollowsReportedVersion) {
    struct Case {
        unsigned major, minor, build;
        bool shown;
    };
    // The WebSocket box shows for 5.x, 6.0, 6.1, 6.5 and 11.0, and is hidden for 6.2 through 6.4
    // and 10.x. lbl1 and the HTTPS box are hidden in every case.
    const Case cases[] = {
        {5, 1, 2600, true},  {6, 0, 6002, true},   {6, 1, 7601, true},   {6, 2, 9200, false},
        {6, 3, 9600, false}, {6, 4, 9841, false},  {10, 0, 19045, false}, {10, 5, 1, false},
        {6, 5, 1, true},     {11, 0, 1, true},     {5, 2, 3790, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        service::WindowsVersion v;
        v.major = c.major;
        v.minor = c.minor;
        v.build = c.build;
        v.is64Bit = true;
        windowsVersion = v;
        auto& form = CreateMainForm();
        EXPECT_EQ(form.lbl3.Visible(), c.shown);
        EXPECT_EQ(form.edtWebsocketPort.Visible(), c.shown);
        EXPECT_EQ(form.lblWinVer.Caption(), service::ComposeWindowsVersionText(v));
        EXPECT_FALSE(form.lbl1.Visible());
        EXPECT_FALSE(form.edtHttpsPort.Visible());
        ui::Application::Instance().Reset();
    }
}

// Uses the real system version, so the check compares against the service functions rather than
// fixed values.
TEST_F(MainFormTest, WindowsVersionOfThisSystemIsShown) {
    auto& form = CreateMainForm();
    const service::WindowsVersion v = service::QueryWindowsVersion();
    EXPECT_EQ(form.lblWinVer.Caption(), service::WindowsVersionText());
    EXPECT_EQ(form.lblWinVer.Caption().rfind("Windows ", 0), 0u);
    EXPECT_EQ(form.edtWebsocketPort.Visible(), service::WebSocketPortVisible(v.major, v.minor));
}

TEST_F(MainFormTest, PortBoxTakesDigitsAndBackspaceOnly) {
    auto& form = CreateMainForm();
    struct Case {
        wchar_t key;
        bool passes;
    };
    // Only '0' to '9' and backspace pass, and anything else is cleared to 0. This includes control
    // keys (Enter, Tab, Esc, Ctrl+C, Ctrl+V) and non-ASCII digits such as the full-width zero and
    // the Arabic-Indic three.
    const Case cases[] = {{L'0', true},  {L'5', true},  {L'9', true},  {L'\b', true}, {L'a', false},
                          {L'Z', false}, {L' ', false}, {L'-', false}, {L'+', false}, {L'\r', false},
                          {L'\t', false}, {0x1B, false}, {0x03, false}, {0x16, false}, {L'.', false},
                          {0xFF10, false}, {0x0663, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        wchar_t key = c.key;
        form.edtHTTPPortKeyPress(form.edtHTTPPort, key);
        EXPECT_EQ(key, c.passes ? c.key : 0);
    }

    // Typed into the box itself.
    form.edtHTTPPort.SetText("80");
    HWND edit = form.edtHTTPPort.Handle();
    // The caret is placed after "80". Of "a -1" only '1' reaches the box, giving "801", and
    // backspace then removes it.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    for (wchar_t ch : std::wstring(L"a -1")) SendMessageW(edit, WM_CHAR, ch, 0);
    EXPECT_EQ(form.edtHTTPPort.Text(), "801");
    SendMessageW(edit, WM_CHAR, L'\b', 0);
    EXPECT_EQ(form.edtHTTPPort.Text(), "80");
}

// The label quotes the design-time port "80", not the file's 8080 that the box shows.
TEST_F(MainFormTest, StatusLabelShowsTheDesignPortWhileListeningAtStart) {
    WriteCurrentFile("MorvantaServer.ini", "[ServerConfig]\r\nHTTPPort=8080\r\nRecordLogs=0\r\nAutoStart=0\r\n");
    fakes.serviceManager.state = 4;

    auto& form = CreateMainForm();

    EXPECT_EQ(form.lblTips.Caption(), service::ListeningText("80"));
    EXPECT_EQ(form.edtHTTPPort.Text(), "8080");
}

// The client area is 742 x 366, with no system menu and a resizable frame. The toolbar spans y 0
// to 34, and the status panel spans y 34 to 82 below it.
TEST_F(MainFormTest, WindowLayout) {
    auto& form = CreateMainForm();
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right - client.left, 742);
    EXPECT_EQ(client.bottom - client.top, 366);
    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_EQ(form.Caption().find("服务监控程序"), std::string::npos);  // replaced by the caption rule

    // Relative to the form's client area.
    auto placed = [&](const ui::Control& c) {
        RECT r{};
        GetWindowRect(c.Handle(), &r);
        // The RECT is passed as two POINTs, so both corners are mapped from screen to form client
        // coordinates.
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT toolbar = placed(form.pnl2);
    EXPECT_EQ(toolbar.top, 0);
    EXPECT_EQ(toolbar.bottom, 34);
    RECT status = placed(form.pnl1);
    EXPECT_EQ(status.top, 34);
    EXPECT_EQ(status.bottom, 82);
    // Every toolbar button, the close button at the right edge included, is 32 px high with a
    // 1-px margin.
    for (ui::SpeedButton* b : {&form.btnInstall, &form.btnStart, &form.btnStop, &form.btnUninstall, &form.btnTestService,
                               &form.btnShowRunTimeInfo, &form.btnLogView, &form.btnClose}) {
        SCOPED_TRACE(b->Caption());
        RECT r = placed(*b);
        EXPECT_EQ(r.top, 1);
        EXPECT_EQ(r.bottom, 33);
    }
    RECT close = placed(form.btnClose);
    EXPECT_EQ(close.right - close.left, 108);
    // The close button ends 1 px inside the 742-px client width, at 741.
    EXPECT_EQ(close.right, 742 - 1);
    RECT install = placed(form.btnInstall);
    EXPECT_EQ(install.left, 9);  // after the two 2-px lines, each with its margins
    EXPECT_EQ(install.right - install.left, 70);
    RECT logView = placed(form.btnLogView);
    EXPECT_EQ(logView.right - logView.left, 90);
    EXPECT_LT(logView.right, close.left);
    RECT tips = placed(form.lblTips);
    EXPECT_EQ(tips.left, 24);
    EXPECT_EQ(tips.top, 34 + 14);
    EXPECT_EQ(form.pnl1.Color(), RGB(128, 128, 128));
    EXPECT_EQ(form.agdOtherPara.Color(), static_cast<COLORREF>(15987699));
    EXPECT_EQ(form.agdDB.Cols(), 7);
    // agdDB has seven columns, and the last one, index 6, is titled 密码.
    EXPECT_EQ(form.agdDB.Column(6).title, "密码");
    EXPECT_EQ(form.agdXMS.Cols(), 2);
    EXPECT_TRUE(form.agdOtherPara.Column(1).buttonCells);
    EXPECT_EQ(GetDlgCtrlID(form.edtHTTPPort.Handle()), forms::ids::kEdtHTTPPort);
}

}  // namespace
}  // namespace mainform_test
