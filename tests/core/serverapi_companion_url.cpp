// The companion server's URL rule and the split of http URLs that the HTTP client connects with.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "serverapi/CompanionUrl.h"

using namespace serverapi;

// The fixed loopback prefix, the port text with spaces and tabs trimmed from both ends, and the
// path are joined without any check. An empty or all-blank port therefore leaves nothing after the
// colon.
TEST(CompanionUrl, PortTextWithoutSurroundingBlanksAndPathAreJoined) {
    struct Case {
        std::string port, path, url;
    };
    const Case cases[] = {
        {"8080", kTestPagePath, "http://127.0.0.1:8080/morvanta/test/"},
        {"8080", kRunTimeInfoPath, "http://127.0.0.1:8080/morvanta/xservice/ServerRunTimeInfo"},
        {"80", kConfigReloadPath, "http://127.0.0.1:80/morvanta/getserverconfigfromini/"},
        {"80", kLogFlushPath, "http://127.0.0.1:80/morvanta/xservice/xlis/FlushLogsToFile"},
        {"", kTestPagePath, "http://127.0.0.1:/morvanta/test/"},
        {"19102 ", kTestPagePath, "http://127.0.0.1:19102/morvanta/test/"},
        {" \t80\t ", kTestPagePath, "http://127.0.0.1:80/morvanta/test/"},
        {"8 0", kTestPagePath, "http://127.0.0.1:8 0/morvanta/test/"},  // only the ends are trimmed
        {"  ", kTestPagePath, "http://127.0.0.1:/morvanta/test/"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompanionUrl(c.port, c.path), c.url);
}

// The command and the orm flag choose one of four paths, and Load adds a second parameter: an
// empty ainf, or aconnno=6 for orm. The name is not trimmed, and every byte except letters, digits
// and "-._~" is escaped, so a blank becomes %20, never '+'.
TEST(CompanionUrl, PluginCommandsEscapeEveryByteOfTheNameButTheUnreserved) {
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
        {"80", " _a b&c.dll ", PluginCommand::Unload, false,
         "http://127.0.0.1:80/morvanta/xservice/xmsunload?adll=%20_a%20b%26c.dll%20"},
        {"80", "_x#1%+2=3?.dll", PluginCommand::Load, false,
         "http://127.0.0.1:80/morvanta/xservice/xms?adll=_x%231%25%2B2%3D3%3F.dll&ainf="},
        {"80", "_orm_a~b-c.dll", PluginCommand::Load, true,
         "http://127.0.0.1:80/morvanta/xservice/xmsorm?adll=_orm_a~b-c.dll&aconnno=6"},
    };
    for (const auto& c : cases) EXPECT_EQ(PluginCommandUrl(c.port, c.name, c.command, c.orm), c.url);
}

// The expected URL goes through the same conversion and escaping, so the case holds whatever the
// machine's ANSI code page is.
TEST(CompanionUrl, PluginNamesGoOutAsTheirAnsiBytes) {
    // "é" is one byte in Windows-1252 and none in code page 936: either way the escapes are exactly
    // the code page's bytes.
    const std::string name = "_café.dll";
    EXPECT_EQ(PluginCommandUrl("80", name, PluginCommand::Unload, false),
              "http://127.0.0.1:80/morvanta/xservice/xmsunload?adll=" + EscapeQueryValue(platform::Utf8ToAnsi(name)));
}

// Each escaped byte becomes '%' and two upper-case hex digits, NUL and 0xFF included.
TEST(EscapeQueryValue, EveryByteButTheUnreservedBecomesPercentHex) {
    struct Case {
        std::string bytes, escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {" &#%+=?/:;", "%20%26%23%25%2B%3D%3F%2F%3A%3B"},
        {"\xB2\xE5\xBC\xFE", "%B2%E5%BC%FE"},  // "插件" in code page 936
        {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeQueryValue(c.bytes), c.escaped);
}

// The scheme is matched without regard to case, and only http and https are accepted. An empty or
// missing port defaults to 80 or 443 by scheme. A port must be digits only, from 1 to 65535, and
// leading zeros are allowed. An empty host is rejected. A missing path becomes "/", and the rest
// is kept verbatim, query and blanks included.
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
        // An ASSERT inside the loop ends the whole test on the first mismatch; SCOPED_TRACE names
        // the URL that caused it.
        ASSERT_EQ(parts.has_value(), c.ok);
        if (!parts) continue;
        EXPECT_EQ(parts->secure, c.secure);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->pathAndQuery, c.path);
    }
}
