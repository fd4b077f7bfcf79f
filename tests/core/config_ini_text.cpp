// Find, set and delete on the configuration text: the splicing rules, case by case.
#include "config/IniText.h"

#include "support/IniProperties.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

namespace {

// The cases pin down how a value is found. A header counts only when '[' is the first byte of its
// line, and section and key names compare with ASCII-only case folding. Leading spaces before a
// key are skipped, but tabs are not, and the key must run straight into '='. The value runs to the
// first CR or LF and keeps its trailing blanks. Only the first matching header and the first
// matching entry are used.
TEST(IniTextFindValue, Cases) {
    struct Case {
        const char* what;
        // value is the expected result. It is empty both when the entry is missing and when
        // nothing follows '=', so a caller cannot tell those two apart from the result alone.
        std::string text, section, key, value;
    };
    const Case cases[] = {
        {"empty text", "", "S", "k", ""},
        {"plain", "[ServerConfig]\r\nHTTPPort=80\r\n", "ServerConfig", "HTTPPort", "80"},
        {"LF lines", "[S]\na=1\nb=2\n", "S", "b", "2"},
        {"last line without break", "[S]\r\na=1", "S", "a", "1"},
        {"header in other case", "[serverconfig]\r\nhttpport=80\r\n", "ServerConfig", "HTTPPort", "80"},
        {"blank before the bracket is no header", " [ServerConfig]\r\nHTTPPort=80\r\n", "ServerConfig", "HTTPPort", ""},
        {"text after the bracket is ignored", "[S] ; note\r\na=1\r\n", "S", "a", "1"},
        {"spaces around the entry", "[S]\r\n  HTTPPort=80  \r\n", "S", "HTTPPort", "80  "},
        {"blank before the equals sign", "[S]\r\nHTTPPort = 80\r\n", "S", "HTTPPort", ""},
        {"tab is not skipped", "[S]\r\n\tHTTPPort=80\r\n", "S", "HTTPPort", ""},
        {"tabs in the value stay", "[S]\r\na=\t1\t\r\n", "S", "a", "\t1\t"},
        {"value ends at a lone CR", "[S]\r\na=1\rrest\r\n", "S", "a", "1"},
        {"first of two entries", "[S]\r\na=1\r\na=2\r\n", "S", "a", "1"},
        {"first of two headers", "[S]\r\nb=1\r\n[S]\r\na=2\r\n", "S", "a", ""},
        {"entry of another section", "[T]\r\na=1\r\n[S]\r\nb=2\r\n", "S", "a", ""},
        {"after the next header", "[S]\r\nb=1\r\n[T]\r\na=1\r\n", "S", "a", ""},
        {"any line beginning with [ ends the section", "[S]\r\n[broken\r\na=1\r\n", "S", "a", ""},
        {"key is a prefix of another", "[S]\r\nHTTPPortX=1\r\nHTTPPort=2\r\n", "S", "HTTPPort", "2"},
        {"empty value", "[S]\r\na=\r\n", "S", "a", ""},
        {"empty key", "[Config]\r\n=x\r\n", "Config", "", "x"},
        {"section prefix", "[50]\r\nName=x\r\n[5]\r\nName=y\r\n", "5", "Name", "y"},
        {"Chinese names and value", "[数据]\r\n名称=值\r\n", "数据", "名称", "值"},
        {"case folds A-Z only", "[\xC3\x89]\r\na=1\r\n", "\xC3\xA9", "a", ""},
        {"comment line", "[S]\r\n;a=1\r\na=2\r\n", "S", "a", "2"},
        {"no header at all", "a=1\r\n", "", "a", ""},
        {"empty section name", "[]\r\na=1\r\n", "", "a", "1"},
        {"header without a line", "[S]", "S", "a", ""},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it; the streamed
    // label names the case that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(config::IniTextFindValue(c.text, c.section, c.key), c.value) << c.what;
    }
}

// Shared by the set cases: before is copied and edited in place, and after holds the exact bytes
// expected afterwards.
struct EditCase {
    const char* what;
    std::string before, section, key, value, after;
};

// Replacing an entry keeps the key's stored spelling and any leading spaces, and rewrites from '='
// through the end of the line. A lone CR does not end that line, so "a=1\rb=2\r\n" becomes
// "a=9\r\n". A new key goes after the last line of its section, before the next line starting with
// '['. A missing section is appended at the end of the text. Anything appended after a final line
// without a break first gets CR LF.
TEST(IniTextSetValue, Cases) {
    const EditCase cases[] = {
        {"empty text", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"replace keeps the key's case", "[ServerConfig]\r\nwebsocketport=8888\r\n", "ServerConfig", "WebSocketPort",
         "9999", "[ServerConfig]\r\nwebsocketport=9999\r\n"},
        {"insert before the next header, after the blank line",
         "[ServerConfig]\r\nHTTPPort=80\r\n\r\n[0]\r\nName=x\r\n", "ServerConfig", "AutoStart", "-1",
         "[ServerConfig]\r\nHTTPPort=80\r\n\r\nAutoStart=-1\r\n[0]\r\nName=x\r\n"},
        {"append to the last section", "[A]\r\na=1\r\n", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"append a new section", "[A]\r\na=1\r\n", "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"replaced last line gains CR LF", "[S]\r\na=1", "S", "a", "2", "[S]\r\na=2\r\n"},
        {"new key after a last line without break", "[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        {"header as last line without break", "[S]", "S", "a", "1", "[S]\r\na=1\r\n"},
        {"new section after a last line without break", "x=1", "S", "a", "1", "x=1\r\n[S]\r\na=1\r\n"},
        {"new section after a lone CR", "[T]\r\nx=1\r", "S", "a", "1", "[T]\r\nx=1\r\n[S]\r\na=1\r\n"},
        {"LF line replaced, neighbours untouched", "[S]\na=1\nb=2\n", "S", "a", "9", "[S]\na=9\r\nb=2\n"},
        {"leading spaces stay", "[S]\r\n  a=1\r\n", "S", "a", "9", "[S]\r\n  a=9\r\n"},
        {"blank before the bracket gives a second section", " [S]\r\na=1\r\n", "S", "a", "2",
         " [S]\r\na=1\r\n[S]\r\na=2\r\n"},
        {"lower-case header found", "[serverconfig]\r\na=1\r\n", "ServerConfig", "a", "2", "[serverconfig]\r\na=2\r\n"},
        {"first of two entries replaced", "[S]\r\na=1\r\na=2\r\n", "S", "a", "3", "[S]\r\na=3\r\na=2\r\n"},
        {"first of two sections", "[S]\r\n[S]\r\na=1\r\n", "S", "a", "2", "[S]\r\na=2\r\n[S]\r\na=1\r\n"},
        {"new key in the caller's case", "[S]\r\n", "S", "NewKey", "x", "[S]\r\nNewKey=x\r\n"},
        {"value not trimmed, nothing quoted", "[S]\r\n", "S", "a", "  \"v\" ; x  ", "[S]\r\na=  \"v\" ; x  \r\n"},
        {"empty value", "[S]\r\na=1\r\n", "S", "a", "", "[S]\r\na=\r\n"},
        {"empty key", "[Config]\r\n", "Config", "", "2", "[Config]\r\n=2\r\n"},
        {"line breaks in the value are removed", "[S]\r\na=1\r\n", "S", "a", "x\r\ny\nz\r", "[S]\r\na=xyz\r\n"},
        {"line breaks in names are removed", "", "S\r\n", "a\n", "1", "[S]\r\na=1\r\n"},
        {"the rest of a line with a lone CR is replaced", "[S]\r\na=1\rb=2\r\nc=3\r\n", "S", "a", "9",
         "[S]\r\na=9\r\nc=3\r\n"},
        {"comment and blank lines kept", "; top\r\n[S]\r\n; note\r\n\r\na=1\r\n", "S", "a", "2",
         "; top\r\n[S]\r\n; note\r\n\r\na=2\r\n"},
        {"insert before a broken header line", "[S]\r\na=1\r\n[broken\r\n", "S", "b", "2",
         "[S]\r\na=1\r\nb=2\r\n[broken\r\n"},
        {"Chinese value", "[S]\r\na=1\r\n", "S", "a", "中文值", "[S]\r\na=中文值\r\n"},
    };
    for (const EditCase& c : cases) {
        std::string text = c.before;
        // IniTextSetValue edits text in place; only the resulting bytes are checked here.
        config::IniTextSetValue(text, c.section, c.key, c.value);
        EXPECT_EQ(text, c.after) << c.what;
    }
}

// Deletion finds the first header with the same matching rule as the lookup. It removes every line
// from that header up to the next line starting with '[' or the end of the text, comment and blank
// lines included. The result says whether the text changed.
TEST(IniTextDeleteSection, Cases) {
    struct Case {
        const char* what;
        std::string before, section, after;
        // changed is the expected return value; in every case here it is false exactly when the
        // text is left as it was.
        bool changed;
    };
    const Case cases[] = {
        {"first section", "[5]\r\nName=x\r\n[6]\r\nName=y\r\n", "5", "[6]\r\nName=y\r\n", true},
        {"directly followed by a header", "[A]\r\n[5]\r\n[6]\r\nx=1\r\n", "5", "[A]\r\n[6]\r\nx=1\r\n", true},
        {"last section without break", "[A]\r\na=1\r\n[5]\r\nb=2", "5", "[A]\r\na=1\r\n", true},
        {"blank and comment lines go with it", "[5]\r\na=1\r\n\r\n; c\r\n[6]\r\n", "5", "[6]\r\n", true},
        {"missing section", "[A]\r\na=1\r\n", "5", "[A]\r\na=1\r\n", false},
        {"empty text", "", "5", "", false},
        {"header with a blank before it", " [5]\r\na=1\r\n", "5", " [5]\r\na=1\r\n", false},
        {"prefix of another name", "[50]\r\na=1\r\n", "5", "[50]\r\na=1\r\n", false},
        {"other case", "[serverconfig]\r\na=1\r\n[B]\r\n", "ServerConfig", "[B]\r\n", true},
        {"only the first of two", "[5]\r\na=1\r\n[5]\r\na=2\r\n", "5", "[5]\r\na=2\r\n", true},
        {"stops at a broken header line", "[5]\r\na=1\r\n[x\r\nb=2\r\n", "5", "[x\r\nb=2\r\n", true},
        {"only line", "[5]", "5", "", true},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        // true removes the header line together with the section body; the next test shows what
        // false keeps.
        EXPECT_EQ(config::IniTextDeleteSection(text, c.section, true), c.changed) << c.what;
        EXPECT_EQ(text, c.after) << c.what;
    }
}

// With false only the body lines go. The second call finds the header again but has nothing left
// to remove, so it returns false: the result reports a change, not merely that the section was
// found.
TEST(IniTextDeleteSection, WithoutHeaderKeepsTheHeaderLine) {
    std::string text = "[5]\r\na=1\r\n[6]\r\n";
    EXPECT_TRUE(config::IniTextDeleteSection(text, "5", false));
    EXPECT_EQ(text, "[5]\r\n[6]\r\n");
    EXPECT_FALSE(config::IniTextDeleteSection(text, "5", false));
}

// Names match only when they have the same length and equal bytes after A-Z is folded to a-z.
// "$1f" against "$1F" shows that hex letters fold like any other letter.
TEST(SameName, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(config::SameName("ServerConfig", "SERVERCONFIG"));
    EXPECT_TRUE(config::SameName("$1f", "$1F"));
    EXPECT_FALSE(config::SameName("a", "a "));
    // Bytes outside ASCII are compared as they are, with no folding at all.
    EXPECT_FALSE(config::SameName("\xC3\xA9", "\xC3\x89"));
    EXPECT_FALSE(config::SameName("[", "{"));  // 0x5B and 0x7B differ by 32 but are no letters
    // The neighbours just below 'A' and 'a', 0x40 and 0x60, also differ by 32 and must stay
    // unequal.
    EXPECT_FALSE(config::SameName("@", "`"));
}

// A configuration file as found in the field (comments, LF and CR LF lines, Chinese values, a
// duplicate section, a last line without break) edited the way the pages do it.
TEST(IniTextGolden, EditsKeepEveryUntouchedByte) {
    // The edits run in sequence on one string, each one seeing the result of the one before. The
    // final text is compared byte for byte with the stored expected file, so any stray change to
    // line breaks, blanks or untouched sections shows up as a mismatch.
    std::string text = coretest::DataFile("config/field.ini");
    config::IniTextSetValue(text, "ServerConfig", "HTTPPort", "8080");
    config::IniTextSetValue(text, "ServerConfig", "WebSocketPort", "9999");
    config::IniTextSetValue(text, "ServerConfig", "RecordLogs", "-1");
    config::IniTextSetValue(text, "ServerConfig", "AutoStart", "0");
    // The C++ escapes make single backslashes, and the value is stored verbatim, non-ASCII bytes
    // included.
    config::IniTextSetValue(text, "ServerConfig", "ReportImageURL", "D:\\报告\\图片");
    config::IniTextDeleteSection(text, "3", true);
    config::IniTextSetValue(text, "7", "Name", "新的说明");
    config::IniTextSetValue(text, "9", "User", "sa");
    EXPECT_EQ(text, coretest::DataFile("config/field.edited.ini"));
}

// For each seed text, every section and key pair goes through CheckIniOperations, which returns an
// empty string when all its checks pass and a description of the first failure otherwise. The
// value contains '=', a blank and a non-ASCII character, so the operations must hold for values
// that look like entries themselves.
TEST(IniTextProperties, HoldForTheSeedTexts) {
    const char* seeds[] = {"config/field.ini", "config/default.ini", "config/connections.ini"};
    for (const char* seed : seeds) {
        std::string text = coretest::DataFile(seed);
        // The lower-case spelling exercises case folding of headers, and the empty name exercises
        // the section-name edge case.
        for (const char* section : {"ServerConfig", "serverconfig", "0", "3", "7", "9", "New", ""}) {
            for (const char* key : {"HTTPPort", "Name", "PassWord", "x", ""}) {
                std::string failure = coretest::CheckIniOperations(text, section, key, "v=1 中");
                EXPECT_EQ(failure, "") << seed << " [" << section << "] " << key;
            }
        }
    }
}

}  // namespace
