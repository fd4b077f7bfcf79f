// The companion server's URL rule and the split of http URLs that the HTTP client connects with.
#include <gtest/gtest.h>

#include "serverapi/CompanionUrl.h"

using namespace serverapi;

TEST(CompanionUrl, PortTextAndPathAreJoinedAsTheyAre) {
    struct Case {
        std::string port, path, url;
    };
    const Case cases[] = {
        {"8080", kTestPagePath, "http://127.0.0.1:8080/morvanta/test/"},
        {"8080", kRunTimeInfoPath, "http://127.0.0.1:8080/morvanta/xservice/ServerRunTimeInfo"},
        {"80", kConfigReloadPath, "http://127.0.0.1:80/morvanta/getserverconfigfromini/"},
        {"80", kLogFlushPath, "http://127.0.0.1:80/morvanta/xservice/xlis/FlushLogsToFile"},
        {"", kTestPagePath, "http://127.0.0.1:/morvanta/test/"},
        {" 80 ", kTestPagePath, "http://127.0.0.1: 80 /morvanta/test/"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompanionUrl(c.port, c.path), c.url);
}

TEST(CompanionUrl, PluginCommandsKeepTheNameAsItIs) {
    struct Case {
        std::string port, name;
        PluginCommand command;
        bool orm;
        std::string url;
    };
    const Case cases[] = {
        {"8080", "_report.dll", PluginCommand::Load, false, "http://127.0.0.1:8080/morvanta/xservice/xms?adll=_report.dll&ainf="},
        {"8080", "_report.dll", PluginCommand::Unload, false, "http://127.0.0.1:8080/morvanta/xservice/xmsunload?adll=_report.dll"},
        {"80", "_ORM_Stock.dll", PluginCommand::Load, true,
         "http://127.0.0.1:80/morvanta/xservice/xmsorm?adll=_ORM_Stock.dll&aconnno=6"},
        {"80", "_ORM_Stock.dll", PluginCommand::Unload, true,
         "http://127.0.0.1:80/morvanta/xservice/xmsormunload?adll=_ORM_Stock.dll"},
        {"80", " _a b&c.dll ", PluginCommand::Unload, false, "http://127.0.0.1:80/morvanta/xservice/xmsunload?adll= _a b&c.dll "},
    };
    for (const auto& c : cases) EXPECT_EQ(PluginCommandUrl(c.port, c.name, c.command, c.orm), c.url);
}

TEST(SplitHttpUrl, HostPortAndPath) {
    struct Case {
        std::string url;
        bool ok;
        bool secure;
        std::string host;
        int port;
        std::string path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/morvanta/test/", true, false, "127.0.0.1", 8080, "/morvanta/test/"},
        {"http://127.0.0.1:/x", true, false, "127.0.0.1", 80, "/x"},  // an empty port is port 80
        {"http://127.0.0.1/x?a=b c&d", true, false, "127.0.0.1", 80, "/x?a=b c&d"},
        {"HTTP://localhost:65535", true, false, "localhost", 65535, "/"},
        {"https://127.0.0.1:/", true, true, "127.0.0.1", 443, "/"},
        {"http://127.0.0.1:0080/x", true, false, "127.0.0.1", 80, "/x"},
        {"http://127.0.0.1:abc/x", false, false, "", 0, ""},
        {"http://127.0.0.1: 80/x", false, false, "", 0, ""},
        {"http://127.0.0.1:0/x", false, false, "", 0, ""},
        {"http://127.0.0.1:65536/x", false, false, "", 0, ""},
        {"http://127.0.0.1:999999/x", false, false, "", 0, ""},
        {"http://:80/x", false, false, "", 0, ""},
        {"ftp://127.0.0.1/x", false, false, "", 0, ""},
        {"", false, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto parts = SplitHttpUrl(c.url);
        ASSERT_EQ(parts.has_value(), c.ok);
        if (!parts) continue;
        EXPECT_EQ(parts->secure, c.secure);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->pathAndQuery, c.path);
    }
}
