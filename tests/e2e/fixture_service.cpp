// The stand-in as a service under Wine: install, net start, HTTP, net stop, uninstall; and the
// harness's own cleanup of a service left running.
#include "serverapi/CompanionUrl.h"
#include "serverapi/HttpClient.h"
#include "support/E2eTest.h"

using namespace testing_support;
using serverapi::CompanionUrl;

namespace {

constexpr int kPort = 18021;
const std::string kPortText = std::to_string(kPort);

class FixtureService : public E2eTest {};

TEST_F(FixtureService, InstallStartAnswerStopUninstall) {
    CopyFixtures(Folder());
    WriteServerIni(Folder(), kPort);
    // A state of 0 stands for no service registered; the test starts and ends there.
    ASSERT_EQ(ServiceState(), 0u);

    ASSERT_TRUE(InstallStandIn(Folder()));
    EXPECT_EQ(ServiceState(), static_cast<uint32_t>(SERVICE_STOPPED));
    EXPECT_EQ(ServiceBinaryPath(), "\"" + JoinPath(Folder(), kServerExe) + "\"");

    RunNet("start");
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING));

    serverapi::WinHttpClient client;
    std::string page = WaitFor([&] { return client.Get(CompanionUrl(kPortText, serverapi::kTestPagePath)); });
    EXPECT_NE(page.find("MorvantaServer 测试页"), std::string::npos) << page;
    EXPECT_EQ(client.Get(CompanionUrl(kPortText, "/morvanta/xservice/xms?adll=_Chinese.dll&ainf=")),
              "加载成功: _Chinese.dll");
    client.Get(CompanionUrl(kPortText, kWriteErrorMarkerPath));
    EXPECT_TRUE(FileExists(JoinPath(Folder(), kErrorMarker)));
    auto requests = ReadRequestLog(Folder());
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), std::string("GET ") + kWriteErrorMarkerPath + " HTTP/1.1");

    RunNet("stop");
    ASSERT_TRUE(WaitServiceState(SERVICE_STOPPED));
    // With the service stopped nothing listens, and the client yields an empty string.
    EXPECT_EQ(client.Get(CompanionUrl(kPortText, serverapi::kTestPagePath)), "");
    EXPECT_TRUE(WaitUntil([] { return FindProcessesByName(kServerExe).empty(); }));

    EXPECT_TRUE(UninstallStandIn(Folder()));
    EXPECT_EQ(ServiceState(), 0u);
}

TEST_F(FixtureService, PortInUseIsLoggedAndTheServiceRunsOn) {
    CopyFixtures(Folder());
    WriteServerIni(Folder(), kPort);
    TempFolder other;
    CopyServerStandIn(other.Path());
    WriteServerIni(other.Path(), kPort);
    processes.Start(other.File(kServerExe), " /console", other.Path());
    serverapi::WinHttpClient client;
    ASSERT_TRUE(WaitUntil([&] { return !client.Get(CompanionUrl(kPortText, serverapi::kTestPagePath)).empty(); }));

    ASSERT_TRUE(InstallStandIn(Folder()));
    RunNet("start");
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING));
    EXPECT_TRUE(WaitUntil([&] { return FileExists(JoinPath(Folder(), kServerErrorLog)); }));
    EXPECT_NE(ReadFileBytes(JoinPath(Folder(), kServerErrorLog)).find("cannot listen on 127.0.0.1:18021"),
              std::string::npos);
    processes.KillAll();
}

TEST_F(FixtureService, RemovingARunningServiceLeavesNothingBehind) {
    InstallAndStartServer(kPort);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(FindProcessesByName(kServerExe).empty());

    EXPECT_TRUE(RemoveService());
    EXPECT_EQ(ServiceState(), 0u);
    EXPECT_TRUE(WaitUntil([] { return FindProcessesByName(kServerExe).empty(); }));
}

TEST_F(FixtureService, LogViewerStandInRecordsItsArguments) {
    CopyFixtures(Folder());
    std::string copy = JoinPath(Folder(), "log\\MorvantaServer.log.zzzz");
    EXPECT_EQ(processes.Run(JoinPath(Folder(), kLogViewerExe), " \"" + copy + "\""), 0);
    EXPECT_EQ(ReadLines(JoinPath(Folder(), kLogViewerArgs)), std::vector<std::string>{copy});
}

}  // namespace
