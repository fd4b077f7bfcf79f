// The GET to the companion server over WinHTTP, against the stand-in run in a console.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "serverapi/CompanionUrl.h"
#include "serverapi/HttpClient.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Process.h"
#include "support/Wait.h"
#include "platform/CodePage.h"

using namespace testing_support;
using serverapi::CompanionUrl;

namespace {

constexpr int kClosedPort = 18049;

// ctest runs the tests of this file side by side, so each has a stand-in on a port of its own.
int PortOfCurrentTest() {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (name == "NamesOutsideAsciiGoThroughTheAnsiCodePage") return 18043;
    if (name == "ReloadRereadsTheIniAndFlushWritesTheLog") return 18044;
    if (name == "PluginNamesReachTheServerByteForByte") return 18045;
    return 18041;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = PortOfCurrentTest();
        portText_ = std::to_string(port_);
        CopyServerStandIn(folder.Path());
        WriteServerIni(folder.Path(), port_);
        processes.Start(folder.File(kServerExe), " /console", folder.Path());
        ASSERT_TRUE(WaitUntil([&] { return !client.Get(CompanionUrl(portText_, "/morvanta/test/")).empty(); }))
            << "the stand-in did not answer on port " << port_;
    }

    // The request line the stand-in received last.
    std::string LastRequestLine() const {
        auto lines = ReadRequestLog(folder.Path());
        return lines.empty() ? std::string() : lines.back();
    }

    int port_ = 0;
    std::string portText_;
    TempFolder folder;
    ProcessSet processes;
    serverapi::WinHttpClient client;
};

TEST_F(HttpClientTest, EveryRequestOfTheToolGetsTheBodyAndReachesTheServerUnescaped) {
    struct Case {
        std::string path;
        std::string body;         // the bytes expected back
        std::string requestLine;  // as the stand-in logged it
    };
    const Case cases[] = {
        {"/morvanta/xservice/xms?adll=_Ascii.dll&ainf=", "加载成功: _Ascii.dll",
         "GET /morvanta/xservice/xms?adll=_Ascii.dll&ainf= HTTP/1.1"},
        {"/morvanta/xservice/xmsorm?adll=_ORM_Stock.dll&aconnno=6", "ORM加载成功: _ORM_Stock.dll",
         "GET /morvanta/xservice/xmsorm?adll=_ORM_Stock.dll&aconnno=6 HTTP/1.1"},
        {"/morvanta/xservice/xmsunload?adll=_report.dll", "卸载成功: _report.dll",
         "GET /morvanta/xservice/xmsunload?adll=_report.dll HTTP/1.1"},
        {"/morvanta/xservice/xmsormunload?adll=_ORM_Stock.dll", "ORM卸载成功: _ORM_Stock.dll",
         "GET /morvanta/xservice/xmsormunload?adll=_ORM_Stock.dll HTTP/1.1"},
        {"/morvanta/xservice/ServerRunTimeInfo", kRunTimeAnswerGbk, "GET /morvanta/xservice/ServerRunTimeInfo HTTP/1.1"},
        {"/morvanta/getserverconfigfromini/", kReloadAnswer, "GET /morvanta/getserverconfigfromini/ HTTP/1.1"},
        {"/morvanta/xservice/xlis/FlushLogsToFile", "OK", "GET /morvanta/xservice/xlis/FlushLogsToFile HTTP/1.1"},
        // What the plug-in requests send for "_a&b.dll": the escape passes WinHTTP unchanged.
        {"/morvanta/xservice/xmsunload?adll=_a%26b.dll", "卸载成功: _a&b.dll",
         "GET /morvanta/xservice/xmsunload?adll=_a%26b.dll HTTP/1.1"},
        // A status other than 200 still gives its body.
        {kNotFoundPath, "没有这个路径", std::string("GET ") + kNotFoundPath + " HTTP/1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(client.Get(CompanionUrl(portText_, c.path)), c.body);
        EXPECT_EQ(LastRequestLine(), c.requestLine);
    }
}

TEST_F(HttpClientTest, NamesOutsideAsciiGoThroughTheAnsiCodePage) {
    // What WinHTTP makes of a blank and of characters beyond ASCII is its own; these lines record what
    // reaches a server under the code page 936 of the test prefix. The character the code page lacks
    // (Thai) is already '?' before WinHTTP sees the URL.
    struct Case {
        std::string name;
        std::string answer;
        std::string requestLine;
    };
    const Case cases[] = {
        {"_a b.dll", "卸载成功: _a b.dll", "GET /morvanta/xservice/xmsunload?adll=_a%20b.dll HTTP/1.1"},
        {"_库存.dll", "卸载成功: _库存.dll", "GET /morvanta/xservice/xmsunload?adll=_%E5%BA%93%E5%AD%98.dll HTTP/1.1"},
        {"_ก.dll", "卸载成功: _?.dll", "GET /morvanta/xservice/xmsunload?adll=_?.dll HTTP/1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client.Get(CompanionUrl(portText_, "/morvanta/xservice/xmsunload?adll=" + c.name)), c.answer);
        EXPECT_EQ(LastRequestLine(), c.requestLine);
    }
}

TEST_F(HttpClientTest, ReloadRereadsTheIniAndFlushWritesTheLog) {
    WriteServerIni(folder.Path(), 18042);
    EXPECT_EQ(client.Get(CompanionUrl(portText_, serverapi::kConfigReloadPath)), kReloadAnswer);
    auto reloads = ReadLines(folder.File("reloads.log"));
    ASSERT_FALSE(reloads.empty());
    EXPECT_EQ(reloads.back(), "HTTPPort=18042");

    client.Get(CompanionUrl(portText_, serverapi::kLogFlushPath));
    client.Get(CompanionUrl(portText_, serverapi::kLogFlushPath));
    EXPECT_EQ(ReadLines(folder.File(kServerLog)).size(), 2u);

    EXPECT_FALSE(FileExists(folder.File(kErrorMarker)));
    client.Get(CompanionUrl(portText_, kWriteErrorMarkerPath));
    EXPECT_TRUE(FileExists(folder.File(kErrorMarker)));
}

TEST_F(HttpClientTest, PluginNamesReachTheServerByteForByte) {
    // The stand-in answers with the bytes it decoded from adll; they must be the name's bytes in the
    // ANSI code page (936 in the test prefix), whatever characters the name holds.
    const std::string names[] = {"_插件 a&b.dll", "_x#1%25+2=3?.dll", "_ORM_库存 (2).dll", "_a;b,c!\'()*@$.dll"};
    const serverapi::PluginCommand commands[] = {serverapi::PluginCommand::Load, serverapi::PluginCommand::Unload};
    for (const std::string& name : names) {
        for (auto command : commands) {
            for (bool orm : {false, true}) {
                SCOPED_TRACE(name + (command == serverapi::PluginCommand::Load ? " load" : " unload") +
                             (orm ? " orm" : ""));
                const std::string url = serverapi::PluginCommandUrl(portText_, name, command, orm);
                const std::string answer = client.Get(url);
                const size_t colon = answer.find(": ");
                ASSERT_NE(colon, std::string::npos) << answer;
                EXPECT_EQ(answer.substr(colon + 2), platform::Utf8ToAnsi(name));
                // WinHTTP sent what we built: nothing escaped twice, nothing unescaped.
                EXPECT_EQ(LastRequestLine(), "GET " + url.substr(url.find('/', 7)) + " HTTP/1.1");
            }
        }
    }
}

// Accepts connections on a loopback port and never sends a byte.
class SilentListener {
public:
    explicit SilentListener(int port) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = socket_ != INVALID_SOCKET && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              listen(socket_, 4) == 0;
        if (ok_) thread_ = std::thread([this] {
            for (;;) {
                SOCKET client = accept(socket_, nullptr, nullptr);
                if (client == INVALID_SOCKET) return;
                accepted_ = accepted_ + 1;
                clients_.push_back(client);
            }
        });
    }
    ~SilentListener() {
        closesocket(socket_);  // ends the accept loop
        if (thread_.joinable()) thread_.join();
        for (SOCKET c : clients_) closesocket(c);
        WSACleanup();
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    bool Ok() const { return ok_; }
    int Accepted() const { return accepted_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
    bool ok_ = false;
    std::atomic<int> accepted_{0};
    std::vector<SOCKET> clients_;
    std::thread thread_;
};

TEST(HttpClient, AServerThatAcceptsAndNeverAnswersEndsTheRequestEmpty) {
    constexpr int kSilentPort = 18046;
    SilentListener listener(kSilentPort);
    ASSERT_TRUE(listener.Ok());
    // A short receive limit stands in for the 30 s of the tool; the connect and send limits stay.
    serverapi::HttpTimeouts timeouts;
    timeouts.receiveMs = 1500;
    serverapi::WinHttpClient client(timeouts);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Get(CompanionUrl(std::to_string(kSilentPort), "/morvanta/test/")), "");
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(listener.Accepted(), 1);
    // Far beyond the limit, far below the freeze seen without the response time-out (over 100 s).
    EXPECT_LT(seconds.count(), 60);
}

TEST(HttpClient, FailuresGiveAnEmptyBody) {
    serverapi::WinHttpClient client;
    const std::string urls[] = {
        CompanionUrl(std::to_string(kClosedPort), "/morvanta/test/"),  // nothing listens
        CompanionUrl("abc", "/morvanta/test/"),                         // not a port
        CompanionUrl("70000", "/morvanta/test/"),
        "",
        "ftp://127.0.0.1/x",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.Get(url), "");
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("empty answer for \"%s\" after %lld ms\n", url.c_str(), static_cast<long long>(ms.count()));
    }
}

}  // namespace
