// The database-connection sections as grid rows, and grid rows saved back into the text.
#include "config/DBConnections.h"

#include "config/IniText.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

namespace {

using config::DBConnectionRow;

// Keeps the order in which ReadDBConnections returns the rows, so each comparison checks order as
// well as membership.
std::vector<std::string> Numbers(const std::vector<DBConnectionRow>& rows) {
    std::vector<std::string> numbers;
    for (const auto& row : rows) numbers.push_back(row.number);
    return numbers;
}

// One section holding only a Name key, with CRLF line ends: Section(3, "a") gives
// "[3]\r\nName=a\r\n".
std::string Section(int n, std::string_view name) {
    return "[" + std::to_string(n) + "]\r\nName=" + std::string(name) + "\r\n";
}

TEST(ReadDBConnections, ListsNumberedSectionsWithAName) {
    std::string all;
    // The sections are written from 99 down to 0, and 0 to 99 is expected back: the rows come
    // sorted by number, not in file order and not as text (as text, 10 would come before 2).
    for (int i = 99; i >= 0; --i) all += Section(i, "c" + std::to_string(i));
    std::vector<std::string> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(std::to_string(i));

    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> numbers;
    };
    // These cases expect only headers that are a whole number from 0 to 99, with no sign, no
    // leading zero and no blanks, and only sections whose Name is not empty; a Name of blanks
    // alone still counts.
    const Case cases[] = {
        {"no numbered sections", "[ServerConfig]\r\nHTTPPort=80\r\n", {}},
        {"sections 3 and 7, in number order", Section(7, "b") + Section(3, "a"), {"3", "7"}},
        {"all hundred", all, hundred},
        {"no or empty Name", "[1]\r\nType=MSSQL\r\nServer=s\r\n[2]\r\nName=\r\nType=Ora\r\n", {}},
        {"blank Name counts", "[4]\r\nName=  \r\n", {"4"}},
        {"never listed: 100, -1, 07, +7, blanks", "[100]\r\nName=a\r\n[-1]\r\nName=a\r\n[07]\r\nName=a\r\n"
                                                   "[+7]\r\nName=a\r\n[ 7]\r\nName=a\r\n[7 ]\r\nName=a\r\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Numbers(config::ReadDBConnections(c.text)), c.numbers) << c.what;
    }
}

TEST(ReadDBConnections, ReadsEveryColumnAndDecodesThePassword) {
    auto rows = config::ReadDBConnections(coretest::DataFile("config/connections.ini"));
    // The expectations below follow the contents of this data file, row by row in number order.
    ASSERT_EQ(Numbers(rows), (std::vector<std::string>{"0", "3", "7", "12"}));
    EXPECT_EQ(rows[0].name, "主库");
    EXPECT_EQ(rows[0].type, "MSSQL");
    EXPECT_EQ(rows[0].server, ".");
    EXPECT_EQ(rows[0].dataBase, "main");
    EXPECT_EQ(rows[0].user, "sa");
    EXPECT_EQ(rows[0].passWord, "密码");
    EXPECT_EQ(rows[1].passWord, "") << "invalid Base64 gives an empty password";
    EXPECT_EQ(rows[1].server, "") << "a missing key reads as empty";
    EXPECT_EQ(rows[2].name, "   ");
    EXPECT_EQ(rows[2].type, "Custom") << "a type outside the list is kept";
    // Section 12's stored password decodes to bytes that are not valid UTF-8, and the row holds
    // the UTF-8 form of the replacement character instead.
    EXPECT_EQ(rows[3].passWord, "\xEF\xBF\xBD") << "invalid UTF-8 shows as U+FFFD";
}

TEST(ApplyDBConnections, SavesRowsAndRemovesDeletedSections) {
    std::string text = coretest::DataFile("config/connections.ini");
    // The rows change section 0, give 3 and 7 names of blanks only, and add 07 and 20 along with
    // an empty number, letters and a number with a trailing blank; "0" in the deleted list is kept
    // because a row still carries it.
    const std::vector<DBConnectionRow> rows = {
        {"0", "主库", "MSSQL", ".", "main", "sa", "新密码"},
        {"3", " \t", "Ora", "", "", "", ""},
        {"7", "   ", "Custom", "", "", "", ""},
        {"07", "零七", "SQLite", "", "", "", ""},
        {"20", "新连接", "FDAC", "srv", "db", "u", "p"},
        {"", "typed into the empty last row", "MSSQL", "", "", "", ""},
        {"abc", "letters", "", "", "", "", ""},
        {"7 ", "trailing blank", "", "", "", "", ""},
    };
    config::ApplyDBConnections(text, rows, {"5", "9", "0", "x"});
    EXPECT_EQ(text, coretest::DataFile("config/connections.saved.ini"));
    // Only 0, 12 and 20 read back: 12 is in the file with no row, 3 and 7 no longer read back, and
    // 07 is written under a header that reading never lists.
    EXPECT_EQ(Numbers(config::ReadDBConnections(text)), (std::vector<std::string>{"0", "12", "20"}));
}

TEST(ApplyDBConnections, SectionNameIsTheCellTextUnchanged) {
    struct Case {
        const char* number;
        const char* header;
    };
    // Each odd spelling gets a header written just as it was typed; since reading accepts none of
    // them, the text still lists only section 7.
    const Case cases[] = {{"07", "[07]"}, {"100", "[100]"}, {"+7", "[+7]"}, {" 7", "[ 7]"}, {"$1F", "[$1F]"}, {"-0", "[-0]"}};
    for (const Case& c : cases) {
        std::string text = Section(7, "seven");
        config::ApplyDBConnections(text, {{c.number, "d", "", "", "", "", ""}});
        // Section 7 must still be the first bytes of the text, so the new section comes after it.
        EXPECT_EQ(text.substr(0, Section(7, "seven").size()), Section(7, "seven")) << "section 7 untouched, " << c.number;
        EXPECT_NE(text.find(std::string(c.header) + "\r\nName=d\r\n"), std::string::npos) << c.number;
        EXPECT_TRUE(config::ReadDBConnections(text).size() == 1) << c.number;
    }
}

TEST(ApplyDBConnections, TwoRowsWithOneNumberLowerRowWins) {
    std::string text;
    // Rows are applied from top to bottom, so the lower row's values overwrite those of the upper
    // one.
    config::ApplyDBConnections(text, {{"4", "upper", "MSSQL", "", "", "", ""}, {"4", "lower", "Ora", "", "", "", ""}});
    EXPECT_EQ(config::IniTextFindValue(text, "4", "Name"), "lower");
    EXPECT_EQ(config::IniTextFindValue(text, "4", "Type"), "Ora");

    // An empty name in the lower row removes section 4 completely, including what the upper row
    // has just written, which leaves the text empty.
    config::ApplyDBConnections(text, {{"4", "again", "MSSQL", "", "", "", ""}, {"4", "", "", "", "", "", ""}});
    EXPECT_EQ(text, "") << "an empty lower description removes what the upper row set";
}

TEST(ApplyDBConnections, KeysOfANewSectionInTableOrder) {
    std::string text;
    config::ApplyDBConnections(text, {{"1", "n", "t", "s", "d", "u", "密码"}});
    // All six keys come in column order, and the password is Base64: the same "密码" gives
    // "5a+G56CB" in the Base64 test.
    EXPECT_EQ(text, "[1]\r\nName=n\r\nType=t\r\nServer=s\r\nDataBase=d\r\nUser=u\r\nPassWord=5a+G56CB\r\n");
}

TEST(ApplyDBConnections, EmptyDescriptionOfAMissingSectionChangesNothing) {
    std::string text = "[ServerConfig]\r\nHTTPPort=80\r\n";
    // A description that is only a line break counts as empty, so neither row adds a section and
    // the unrelated section stays as it was.
    config::ApplyDBConnections(text, {{"8", "", "", "", "", "", ""}, {"9", "\r\n", "", "", "", "", ""}});
    EXPECT_EQ(text, "[ServerConfig]\r\nHTTPPort=80\r\n");
}

TEST(ApplyDBConnections, PasswordRoundTrips) {
    // Spaces, '=', ';', non-ASCII text and a four-byte UTF-8 sequence all survive a write followed
    // by a read; an empty password still writes a PassWord key with no value rather than leaving
    // the key out.
    const std::string passwords[] = {"", "p@ss word", "密码！", "\xF0\x9F\x98\x80", "a=b;c"};
    for (const std::string& password : passwords) {
        std::string text;
        config::ApplyDBConnections(text, {{"2", "d", "", "", "", "", password}});
        auto rows = config::ReadDBConnections(text);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].passWord, password);
        if (password.empty()) EXPECT_NE(text.find("PassWord=\r\n"), std::string::npos);
    }
}

// A stored value that is no Base64 shows as an empty password; written back from the row as read it
// stays as it was, and only a password given anew (no stored text) is encoded.
TEST(ApplyDBConnections, StoredPasswordIsWrittenBackAsRead) {
    // Both sections carry every key, so writing back has nothing to add and the saved text can
    // match the original byte for byte.
    const std::string keys = "Type=\r\nServer=\r\nDataBase=\r\nUser=\r\n";
    const std::string text = "[2]\r\nName=d\r\n" + keys + "PassWord=123456\r\n[3]\r\nName=e\r\n" + keys +
                             "PassWord=not base64!\r\n";
    auto rows = config::ReadDBConnections(text);
    ASSERT_EQ(rows.size(), 2u);
    // "123456" is six characters, not a multiple of four, so it is no valid Base64: the password
    // shows as empty while storedPassWord keeps the raw text.
    EXPECT_EQ(rows[0].passWord, "");
    EXPECT_EQ(rows[0].storedPassWord, "123456");
    std::string saved = text;
    config::ApplyDBConnections(saved, rows);
    EXPECT_EQ(saved, text);

    // Clearing storedPassWord marks row 3's password as given anew, so only that one is encoded
    // ("new" gives "bmV3"); section 2 keeps its stored text.
    rows[1].storedPassWord.reset();
    rows[1].passWord = "new";
    config::ApplyDBConnections(saved, rows);
    EXPECT_EQ(config::IniTextFindValue(saved, "2", "PassWord"), "123456");
    EXPECT_EQ(config::IniTextFindValue(saved, "3", "PassWord"), "bmV3");
}

TEST(ApplyDBConnections, DeletedRows) {
    const std::string base = Section(3, "three") + Section(7, "seven") + "[07]\r\nName=x\r\n";
    struct Case {
        const char* what;
        std::vector<DBConnectionRow> rows;
        std::vector<std::string> deleted;
        std::vector<std::string> sectionsLeft;  // which of 3, 7, 07 still have a header
    };
    // A deleted number removes only the section whose header matches it exactly and that no row
    // still carries: 07 and 7 are different sections, and entries that are not all digits, missing
    // sections and repeats remove nothing.
    const Case cases[] = {
        {"a deleted row's section goes", {{"3", "three", "", "", "", "", ""}}, {"7"}, {"3", "07"}},
        {"kept while a row still carries the number", {{"7", "seven again", "", "", "", "", ""}}, {"7"}, {"3", "7", "07"}},
        {"a row with another spelling does not keep it", {{"07", "x", "", "", "", "", ""}}, {"7"}, {"3", "07"}},
        {"a deleted 07 removes section 07, not 7", {}, {"07"}, {"3", "7"}},
        {"no whole number, nothing removed", {}, {"", "seven", "7 "}, {"3", "7", "07"}},
        {"a missing section changes nothing", {}, {"42"}, {"3", "7", "07"}},
        {"the same number deleted twice", {}, {"3", "3"}, {"7", "07"}},
    };
    for (const Case& c : cases) {
        std::string text = base;
        config::ApplyDBConnections(text, c.rows, c.deleted);
        std::vector<std::string> left;
        // The bracketed header is searched for, so "[7]" and "[07]" are told apart.
        for (const char* s : {"3", "7", "07"}) {
            if (text.find(std::string("[") + s + "]") != std::string::npos) left.push_back(s);
        }
        EXPECT_EQ(left, c.sectionsLeft) << c.what;
    }
}

}  // namespace
