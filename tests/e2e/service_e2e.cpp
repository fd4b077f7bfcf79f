// The tool against the companion server stand-in installed as a real service: the status line, the
// four service commands, the stopped-service and error-marker watchdogs and the restart request.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "forms/MainForm.h"
#include "serverapi/HttpClient.h"
#include "support/E2eTest.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

constexpr char kNotInstalled[] = "服务未安装，请安装服务";
constexpr char kStopped[] = "服务已安装，但未启动";
// The refresh runs once a second and `net` returns before the service has moved: be generous.
constexpr auto kStateTimeout = 30s;

std::string ListeningText(int port) { return "服务正在监听... 端口:" + std::to_string(port); }

class ServiceE2eTest : public E2eTest {
protected:
    ServiceE2eTest() { SetFolderHint("服务 命令"); }

    // The full [ServerConfig] section, so that the window fills every control without an error box.
    void WriteIni(int port, bool autoStart) {
        std::string text = "[ServerConfig]\r\nHTTPPort=" + std::to_string(port) +
                           "\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\nWebServicePort=8080\r\nRecordLogs=True\r\n"
                           "AutoStart=" + (autoStart ? "True" : "False") + "\r\n";
        ASSERT_TRUE(WriteFileBytes(JoinPath(Folder(), "MorvantaServer.ini"), text));
    }

    // Starts the tool in Folder() and waits for its main window.
    void StartMainWindow() {
        tool_ = &StartTool();
        main_ = WaitFor(
            [&]() -> HWND {
                for (HWND w : FindTopWindows({tool_->Pid(), "", "", true})) {
                    if (FindChildById(w, forms::ids::kLblTips)) return w;
                }
                return nullptr;
            },
            30s);
        ASSERT_NE(main_, nullptr) << "the main window did not appear";
    }

    HWND Control(int id) const { return FindChildById(main_, id); }
    // The stand-in installed and running on `port`, and the tool showing it as listening.
    void StartListening(int port, bool autoStart) {
        PrepareFolder();
        WriteIni(port, autoStart);
        ASSERT_NO_FATAL_FAILURE(InstallAndStartServer(port));
        ASSERT_NO_FATAL_FAILURE(StartMainWindow());
        ASSERT_TRUE(WaitTips(ListeningText(port))) << Tips();
    }

    std::string Tips() const { return GetText(Control(forms::ids::kLblTips)); }
    bool WaitTips(const std::string& text, std::chrono::milliseconds timeout = kStateTimeout) const {
        return WaitUntil([&] { return Tips() == text; }, timeout, 50ms);
    }

    // The one stand-in process, or 0 while none (or more than one) runs.
    static DWORD ServerPid() {
        std::vector<DWORD> pids = FindProcessesByName(kServerExe);
        return pids.size() == 1 ? pids[0] : 0;
    }

    static std::string Get(int port, const std::string& path) {
        serverapi::WinHttpClient http;
        return http.Get("http://127.0.0.1:" + std::to_string(port) + path);
    }

    // Waits for a message box of the tool with this text and caption and presses the button.
    void Answer(const std::string& text, const std::string& caption, int button) {
        HWND box = WaitFor([&]() -> HWND {
            for (HWND b : MessageBoxesOf(tool_->Pid())) {
                if (MessageBoxText(b) == text) return b;
            }
            return nullptr;
        });
        ASSERT_NE(box, nullptr) << "no message box \"" << text << "\"";
        EXPECT_EQ(MessageBoxCaption(box), caption);
        ASSERT_TRUE(AnswerMessageBox(box, button));
    }

    // Under Wine the Service Control Manager misses the end of a service process that was ended
    // while it ran: the service goes on reading RUNNING (or a pending state) for good, where Windows
    // marks it stopped. Once the tool has ended the server process, re-register the service, so
    // that it reads STOPPED as it would on Windows.
    void SettleEndedService() {
        ASSERT_TRUE(WaitUntil([] { return FindProcessesByName(kServerExe).empty(); }, kStateTimeout))
            << "the server process was not ended";
        // A late `net stop` must not meet the service registered anew.
        WaitUntil([] { return FindProcessesByName("net.exe").empty(); }, kStateTimeout);
        const uint32_t state = ServiceState();
        if (state == SERVICE_STOPPED || state == 0) return;
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        ASSERT_NE(manager, nullptr);
        SC_HANDLE service = OpenServiceW(manager, L"_MorvantaServices", DELETE);
        const bool deleted = service && DeleteService(service);
        if (service) CloseServiceHandle(service);
        CloseServiceHandle(manager);
        ASSERT_TRUE(deleted) << "error " << GetLastError();
        ASSERT_TRUE(WaitUntil([] { return ServiceState() == 0; }, kStateTimeout));
        ASSERT_TRUE(InstallStandIn(Folder()));
    }

    Process* tool_ = nullptr;
    HWND main_ = nullptr;
};

TEST_F(ServiceE2eTest, InstallStartStopUninstall) {
    constexpr int kPort = 18211;
    PrepareFolder();
    WriteIni(kPort, false);
    ASSERT_NO_FATAL_FAILURE(StartMainWindow());
    ASSERT_TRUE(WaitTips(kNotInstalled)) << Tips();
    EXPECT_TRUE(IsEnabledWindow(Control(forms::ids::kBtnInstall)));
    EXPECT_FALSE(IsEnabledWindow(Control(forms::ids::kBtnStart)));

    Click(Control(forms::ids::kBtnInstall));
    ASSERT_TRUE(WaitTips(kStopped)) << Tips();
    EXPECT_EQ(ServiceState(), static_cast<uint32_t>(SERVICE_STOPPED));
    ASSERT_TRUE(WaitUntil([&] { return IsEnabledWindow(Control(forms::ids::kBtnStart)); }));

    Click(Control(forms::ids::kBtnStart));
    ASSERT_TRUE(WaitTips(ListeningText(kPort))) << Tips();
    EXPECT_EQ(ServiceState(), static_cast<uint32_t>(SERVICE_RUNNING));
    EXPECT_NE(Get(kPort, "/morvanta/test/").find("MorvantaServer 测试页"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabledWindow(Control(forms::ids::kBtnStop)); }));

    // A No leaves the service running.
    Click(Control(forms::ids::kBtnStop));
    ASSERT_NO_FATAL_FAILURE(Answer("是否确定停止服务？", "提示", IDNO));
    EXPECT_EQ(ServiceState(), static_cast<uint32_t>(SERVICE_RUNNING));
    EXPECT_TRUE(IsEnabledWindow(Control(forms::ids::kBtnStop)));

    Click(Control(forms::ids::kBtnStop));
    ASSERT_NO_FATAL_FAILURE(Answer("是否确定停止服务？", "提示", IDYES));
    ASSERT_NO_FATAL_FAILURE(Answer("停止服务将导致客户端不能正常工作！", "再次确认", IDYES));
    ASSERT_NO_FATAL_FAILURE(SettleEndedService());
    ASSERT_TRUE(WaitTips(kStopped)) << Tips();
    EXPECT_TRUE(FindProcessesByName(kServerExe).empty());
    EXPECT_EQ(Get(kPort, "/morvanta/test/"), "");

    ASSERT_TRUE(WaitUntil([&] { return IsEnabledWindow(Control(forms::ids::kBtnUninstall)); }, kStateTimeout));
    Click(Control(forms::ids::kBtnUninstall));
    ASSERT_TRUE(WaitTips(kNotInstalled)) << Tips();
    EXPECT_EQ(ServiceState(), 0u);
}

TEST_F(ServiceE2eTest, StopEndsThisServicesServerAndLeavesADecoyFromAnotherFolder) {
    constexpr int kPort = 18215;
    constexpr int kDecoyPort = 18216;
    ASSERT_NO_FATAL_FAILURE(StartListening(kPort, false));
    const DWORD server = WaitFor(ServerPid);
    ASSERT_NE(server, 0u);

    // Another installation's server: the same executable under the same name, in another folder.
    TempFolder other("另一个 安装");
    CopyServerStandIn(other.Path());
    WriteServerIni(other.Path(), kDecoyPort);
    Process& decoy = processes.Start(other.File(kServerExe), " /console", other.Path());
    ASSERT_TRUE(WaitUntil([&] { return !Get(kDecoyPort, "/morvanta/test/").empty(); })) << "the decoy did not answer";

    Click(Control(forms::ids::kBtnStop));
    ASSERT_NO_FATAL_FAILURE(Answer("是否确定停止服务？", "提示", IDYES));
    ASSERT_NO_FATAL_FAILURE(Answer("停止服务将导致客户端不能正常工作！", "再次确认", IDYES));
    auto serverRuns = [&] {
        auto pids = FindProcessesByName(kServerExe);
        return std::find(pids.begin(), pids.end(), server) != pids.end();
    };
    ASSERT_TRUE(WaitUntil([&] { return !serverRuns(); }, kStateTimeout)) << "the service's server was not ended";
    // The stop has run its course (the tool ends processes right after its pause): the decoy lives.
    ASSERT_TRUE(WaitUntil([] { return FindProcessesByName("net.exe").empty(); }, kStateTimeout));
    EXPECT_TRUE(decoy.Running());
    EXPECT_NE(Get(kDecoyPort, "/morvanta/test/").find("MorvantaServer 测试页"), std::string::npos);

    decoy.Kill();
    ASSERT_NO_FATAL_FAILURE(SettleEndedService());
    EXPECT_TRUE(WaitTips(kStopped)) << Tips();
}

TEST_F(ServiceE2eTest, AutoStartStartsAServiceStoppedFromOutsideAgain) {
    constexpr int kPort = 18212;
    ASSERT_NO_FATAL_FAILURE(StartListening(kPort, true));
    const DWORD before = WaitFor(ServerPid);
    ASSERT_NE(before, 0u);

    RunNet("stop");
    ASSERT_TRUE(WaitServiceState(SERVICE_STOPPED));
    ASSERT_TRUE(WaitTips(kStopped)) << Tips();
    // The sixth stopped tick starts it again.
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING, 60s)) << "state " << ServiceState();
    EXPECT_TRUE(WaitTips(ListeningText(kPort))) << Tips();
    const DWORD after = WaitFor(ServerPid);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_NE(Get(kPort, "/morvanta/test/").find("MorvantaServer 测试页"), std::string::npos);
}

TEST_F(ServiceE2eTest, ErrorMarkerRestartsTheServiceAndIsDeleted) {
    constexpr int kPort = 18213;
    ASSERT_NO_FATAL_FAILURE(StartListening(kPort, false));
    const DWORD before = WaitFor(ServerPid);
    ASSERT_NE(before, 0u);

    const std::string marker = JoinPath(Folder(), kErrorMarker);
    EXPECT_EQ(Get(kPort, kWriteErrorMarkerPath), "OK");
    // The watchdog stops the service and ends its process; the tick after the refresh shows it
    // stopped deletes the marker and starts it again.
    ASSERT_NO_FATAL_FAILURE(SettleEndedService());
    ASSERT_TRUE(WaitUntil([&] { return !FileExists(marker); }, 60s)) << "the marker stayed";
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING, 60s)) << "state " << ServiceState();
    EXPECT_TRUE(WaitTips(ListeningText(kPort))) << Tips();
    const DWORD after = WaitFor(ServerPid);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_FALSE(FileExists(marker));
}

TEST_F(ServiceE2eTest, RestartRequestIsShownAndOnly00RestartsTheService) {
    constexpr int kPort = 18214;
    ASSERT_NO_FATAL_FAILURE(StartListening(kPort, false));
    const DWORD before = WaitFor(ServerPid);
    ASSERT_NE(before, 0u);

    auto other = SendCopyDataText(main_, "0");
    ASSERT_NO_FATAL_FAILURE(Answer("0", "服务监控工具", IDOK));
    ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(other.get(), 0);
    EXPECT_EQ(ServiceState(), static_cast<uint32_t>(SERVICE_RUNNING));
    EXPECT_EQ(ServerPid(), before);

    auto restart = SendCopyDataText(main_, "00");
    ASSERT_NO_FATAL_FAILURE(Answer("00", "服务监控工具", IDOK));
    // The handler waits about 8 s for a stopped label that no refresh can bring, then starts.
    ASSERT_EQ(restart.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(restart.get(), 0);
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING, 60s)) << "state " << ServiceState();
    EXPECT_TRUE(WaitTips(ListeningText(kPort))) << Tips();
    const DWORD after = WaitFor(ServerPid);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
}

}  // namespace
