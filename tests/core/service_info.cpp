// The caption text, the Windows version text, the WebSocket-port rule and the plug-in rules.
#include <gtest/gtest.h>

#include "service/Plugins.h"
#include "service/ServerInfo.h"

// Each case pins whether the WebSocket port is shown for one Windows major.minor pair. In this
// table it is hidden for 6.2, 6.3, 6.4 and the 10.x pairs, and shown for every other listed pair,
// including 6.5, 11.0, 7.0 and 0.0.
TEST(ServerInfo, WebSocketPortVisibility) {
    const struct {
        unsigned major, minor;
        bool visible;
    } cases[] = {
        {5, 0, true},  {5, 1, true},  {5, 2, true},  {6, 0, true},   {6, 1, true},  {6, 2, false},
        {6, 3, false}, {6, 4, false}, {6, 5, true},  {10, 0, false}, {10, 1, false}, {10, 7, false},
        {11, 0, true}, {7, 0, true},  {4, 0, true},  {0, 0, true},
    };
    // The streamed pair, such as "6.2", names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(service::WebSocketPortVisible(c.major, c.minor), c.visible) << c.major << "." << c.minor;
}

// Each case gives the version text, a local date and time, and the expected caption. A
// value-initialised LocalDateTime is expected to print as 1899-12-30 00:00:00, not as an empty
// stamp.
TEST(ServerInfo, Caption) {
    const struct {
        const char* version;
        service::LocalDateTime age;
        const char* caption;
    } cases[] = {
        {"0.0.0.0", {}, "Orvanta Services Controler 服务版本：V0.0.0.0 (1899-12-30 00:00:00)"},
        {"2.5.7.1", {2024, 3, 9, 7, 5, 4}, "Orvanta Services Controler 服务版本：V2.5.7.1 (2024-03-09 07:05:04)"},
        {"65535.0.10.200", {1999, 12, 31, 23, 59, 59},
         "Orvanta Services Controler 服务版本：V65535.0.10.200 (1999-12-31 23:59:59)"},
    };
    // The third argument is the time separator, and ":" gives the plain form. The case 2024-03-09
    // 07:05:04 shows that every date and time field is zero-padded to two digits.
    for (const auto& c : cases) EXPECT_EQ(service::MainCaption(c.version, c.age, ":"), c.caption);
    // The time's separator is the regional one, whatever its length; the date keeps its hyphens.
    EXPECT_EQ(service::MainCaption("1.2.3.4", {2024, 3, 9, 7, 5, 4}, "."),
              "Orvanta Services Controler 服务版本：V1.2.3.4 (2024-03-09 07.05.04)");
    EXPECT_EQ(service::MainCaption("1.2.3.4", {2024, 3, 9, 17, 5, 4}, " h "),
              "Orvanta Services Controler 服务版本：V1.2.3.4 (2024-03-09 17 h 05 h 04)");
    // The colon after 服务版本 is the full-width U+FF1A.
    EXPECT_NE(std::string(service::kCaptionPrefix).find("\xEF\xBC\x9AV"), std::string::npos);
}

// The fields are read, in order, as major, minor, build, service pack, a server flag and a 64-bit
// flag. 10.0 gives "Windows 10" at build 18362 but "Windows 11" at build 22631, so the build
// decides between them. A service pack of 0 adds nothing, and the unnamed 6.4 falls back to
// "Windows 6.4".
TEST(ServerInfo, WindowsVersionText) {
    const struct {
        service::WindowsVersion v;
        const char* text;
    } cases[] = {
        {{10, 0, 18362, 0, false, true}, "Windows 10 64bit (10.0.18362)"},
        {{10, 0, 22631, 0, false, true}, "Windows 11 64bit (10.0.22631)"},
        {{6, 1, 7601, 1, false, true}, "Windows 7 64bit SP1 (6.1.7601)"},
        {{6, 1, 7600, 0, false, false}, "Windows 7 (6.1.7600)"},
        {{6, 3, 9600, 0, true, true}, "Windows Server 2012 R2 64bit (6.3.9600)"},
        {{6, 2, 9200, 0, false, true}, "Windows 8 64bit (6.2.9200)"},
        {{10, 0, 17763, 0, true, true}, "Windows Server 2019 64bit (10.0.17763)"},
        {{5, 1, 2600, 3, false, false}, "Windows XP SP3 (5.1.2600)"},
        {{6, 4, 9841, 0, false, true}, "Windows 6.4 64bit (6.4.9841)"},
    };
    for (const auto& c : cases) EXPECT_EQ(service::ComposeWindowsVersionText(c.v), c.text);
}

// The two rules are checked independently. A plug-in name starts with a plain "_" and ends in
// ".dll" in any case. The second rule wants "_orm_" in any case, so "x_orm_.dll" passes it without
// being a plug-in. "_orm.dll" is a plug-in but lacks the closing underscore. A leading blank or a
// full-width low line is not a plug-in.
TEST(Plugins, FileNameRules) {
    const struct {
        const char* name;
        bool plugin, orm;
    } cases[] = {
        {"_a.dll", true, false},          {"b.dll", false, false},        {"x_orm_.dll", false, true},
        {"a_b.dll", false, false},        {"_Report.DLL", true, false},   {"_orm.dll", true, false},
        {"_orm_.dll", true, true},        {"_a_orm_b.dll", true, true},   {"_ORM_Stock.dll", true, true},
        {"_Orm_x.dll", true, true},       {"", false, false},             {" _a.dll", false, false},
        {"＿a.dll", false, false},  // full-width low line is not "_"
    };
    for (const auto& c : cases) {
        // Both checks stream the name so that a failure shows which file name broke.
        EXPECT_EQ(service::IsPluginFileName(c.name), c.plugin) << c.name;
        EXPECT_EQ(service::IsOrmPlugin(c.name), c.orm) << c.name;
    }
}

// Bytes up to 0x20, zero bytes included, are trimmed from both ends, inner blanks are kept, and
// the result is then cut to 255 bytes. The trimming happens first, so 300 bytes padded with blanks
// still keep 255 x's. The cut counts bytes, not characters, so 300 bytes of two-byte code page 936
// text keep 255 bytes and end inside a character.
TEST(Plugins, DescriptionBytes) {
    const std::string b300 = std::string(300, 'x');
    const std::string gbk300 = [] {  // 150 two-byte characters in code page 936 ("中" is D6 D0)
        std::string s;
        for (int i = 0; i < 150; ++i) s += "\xD6\xD0";
        return s;
    }();
    const struct {
        const char* name;
        std::string comments;
        std::string bytes;
    } cases[] = {
        {"plain", "Report plug-in", "Report plug-in"},
        {"blanks around", "  \t Report plug-in \r\n ", "Report plug-in"},
        {"trailing zero byte", std::string("Report\0", 7), "Report"},
        {"control bytes and zeros around", std::string("\x01\x1f \0abc\0\x20", 9), "abc"},
        {"inner blanks kept", " a  b ", "a  b"},
        {"only blanks", " \t\r\n ", ""},
        {"empty", "", ""},
        {"300 bytes", b300, std::string(255, 'x')},
        {"300 bytes after blanks", "   " + b300 + "   ", std::string(255, 'x')},
        {"255 bytes", std::string(255, 'y'), std::string(255, 'y')},
        {"300 bytes of code page 936", gbk300, gbk300.substr(0, 255)},
        {"byte 0x80 and above are not blanks", "\xA1\xA1x\xA1\xA1", "\xA1\xA1x\xA1\xA1"},
    };
    // The case name is streamed because several cases share similar inputs.
    for (const auto& c : cases) EXPECT_EQ(service::DescriptionBytes(c.comments), c.bytes) << c.name;
}

// PluginDescription trims first and hands only the kept bytes to the decoder, returning its
// result. An all-blank input yields an empty result without calling the decoder at all.
TEST(Plugins, DescriptionDecodesTheKeptBytes) {
    std::string seen;
    // The decoder records what it received and wraps it in brackets, so its output can be told
    // apart from the raw bytes.
    const service::AnsiDecoder decode = [&](std::string_view ansi) {
        seen = std::string(ansi);
        std::string decoded = "[";
        decoded += ansi;
        decoded += ']';
        return decoded;
    };
    EXPECT_EQ(service::PluginDescription("  abc ", decode), "[abc]");
    EXPECT_EQ(seen, "abc");
    // The marker is reset so that any call to the decoder on the blank input would overwrite it
    // and fail the check below.
    seen = "untouched";
    EXPECT_EQ(service::PluginDescription("   ", decode), "");
    EXPECT_EQ(seen, "untouched");
}
