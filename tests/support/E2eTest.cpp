// The base of whole-program tests: set-up and a teardown that leaves nothing behind.
#include "support/E2eTest.h"

#include <cstdio>

#include "forms/MainForm.h"

namespace testing_support {

HWND ToolMainWindow(DWORD pid) {
    static constexpr char kCaptionPrefix[] = "Orvanta Services Controler 服务版本：V";
    WindowQuery query;
    query.pid = pid;
    query.visibleOnly = true;
    for (HWND w : FindTopWindows(query))
        if (GetText(w).rfind(kCaptionPrefix, 0) == 0) return w;
    return nullptr;
}

HWND WaitToolMainWindow(DWORD pid) {
    HWND main = WaitFor([&] { return ToolMainWindow(pid); }, std::chrono::seconds(20));
    // The pages not shown at start get their windows just after the window first appears: wait for
    // the last of them, so that every control can be looked up by its id.
    if (main) WaitFor([&] { return FindChildById(main, forms::ids::kAgdOtherPara); }, std::chrono::seconds(5));
    return main;
}

void E2eTest::SetUp() {
    folder_ = std::make_unique<TempFolder>(hint_);
    service_ = std::make_unique<ServiceGuard>();
}

void E2eTest::TearDown() {
    if (HasFailure()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        std::string path = ScreenshotPath(name);
        if (SaveScreenPng(path)) std::printf("screenshot of the failure: %s\n", path.c_str());
    }
    processes.KillAll();
    service_.reset();  // stops and deletes the service while the folder still exists
    if (folder_) KillProcessesIn(folder_->Path());
    folder_.reset();
}

void E2eTest::PrepareFolder() {
    if (!FileExists(JoinPath(Folder(), kToolExeName))) CopyTool(Folder());
    if (!FileExists(JoinPath(Folder(), kServerExe))) CopyFixtures(Folder());
}

Process& E2eTest::StartTool(const std::string& folder, const std::string& currentFolder) {
    std::string toolFolder = folder.empty() ? Folder() : folder;
    if (!FileExists(JoinPath(toolFolder, kToolExeName))) CopyTool(toolFolder);
    return processes.Start(JoinPath(toolFolder, kToolExeName), {},
                           currentFolder.empty() ? toolFolder : currentFolder);
}

void E2eTest::InstallAndStartServer(int port) {
    if (!FileExists(JoinPath(Folder(), kServerExe))) CopyFixtures(Folder());
    if (!FileExists(JoinPath(Folder(), "MorvantaServer.ini"))) WriteServerIni(Folder(), port);
    ASSERT_TRUE(InstallStandIn(Folder())) << "the stand-in did not install the service";
    RunNet("start");
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING)) << "the service did not reach RUNNING, state "
                                                   << ServiceState();
}

}  // namespace testing_support
