// The configuration document: lossless round trips of files in any encoding, values the encoding
// cannot hold, merging a change another program made, and changes whose write failed.
#include "config/ConfigDocument.h"

#include "config/DBConnections.h"
#include "config/IniText.h"
#include "platform/CodePage.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using config::ConfigDocument;
using config::FileEncoding;
using config::IniChange;
using coretest::ReadFileBytes;
using coretest::ScratchFolder;
using coretest::WriteBytes;
using Status = ConfigDocument::SaveResult::Status;

// UTF-8 text (ASCII and the BMP, plus "\xED\xA0\x80"-style lone surrogates) as UTF-16 with a mark.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    // The byte order mark comes first: FE FF for big-endian, FF FE for little-endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = s[i];
        // The lead byte gives the sequence length. Below 0x80 it is one byte, 0xF0 and up is four,
        // 0xE0 and up is three, and anything else is two. The input is taken as well-formed UTF-8.
        size_t len = cp < 0x80 ? 1 : cp >= 0xF0 ? 4 : cp >= 0xE0 ? 3 : 2;
        // Only the payload bits of a multi-byte lead are kept (5, 4 or 3 bits), then each
        // continuation byte adds its low 6 bits. For "\xED\xA0\x80" this gives 0xD, then 0x360,
        // then 0xD800, which is written as a single unit and so yields the lone surrogate the
        // comment above asks for.
        if (len > 1) cp &= len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07;
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += len;
        auto unit = [&](char32_t u) {
            // Writes one 16-bit unit as two bytes: high byte first for big-endian, low byte first
            // for little-endian.
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += bigEndian ? hi : lo;
            out += bigEndian ? lo : hi;
        };
        // A code point above the BMP becomes a surrogate pair. For U+1F600, subtracting 0x10000
        // gives 0xF600, so the units are 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// What the options page and the database page send for a file: every value as the page shows it,
// HTTPPort changed to 8080, and the connection rows exactly as loaded.
std::vector<IniChange> PageSaves(const std::string& text) {
    // HTTPPort is the only value that differs from the file. The other two ports are sent exactly
    // as read, so a save must leave their bytes alone.
    std::vector<IniChange> changes = {IniChange::Set("ServerConfig", "HTTPPort", "8080")};
    for (const char* key : {"HTTPSPort", "WebSocketPort"}) {
        changes.push_back(IniChange::Set("ServerConfig", key, config::IniTextFindValue(text, "ServerConfig", key)));
    }
    // Reading the connection rows and turning them straight back into changes models the database
    // page saving its grid with no edits.
    auto rows = config::DBConnectionChanges(config::ReadDBConnections(text));
    changes.insert(changes.end(), rows.begin(), rows.end());
    return changes;
}

// Each case writes the bytes, reads them and saves the page changes. It then checks that only the
// HTTPPort value changed, in the file, in the held bytes and in the decoded text.
TEST(ConfigDocument, SavesLeaveEveryOtherByteAsRead) {
    // Connection sections with all six keys, so that the database page's save adds none.
    const std::string rest = "Type=MSSQL\r\nDataBase=\r\nPassWord=\r\n";
    const std::string head = "[ServerConfig]\r\nHTTPPort=80\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\n";
    const std::string saved = "[ServerConfig]\r\nHTTPPort=8080\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\n";
    const std::string korean = "[0]\r\nName=데이터\r\nServer=서버\r\nUser=사용자\r\n" + rest;
    const std::string utf16Tail = "[0]\r\nName=데이터 \xF0\x9F\x98\x80\r\nServer=中文\r\nUser=\r\n" + rest;
    struct Case {
        const char* what;
        std::string bytes, saved;
        FileEncoding encoding;
    };
    // A file without a mark is reported as Ansi even when its bytes are UTF-8, and the save must
    // still copy every other byte unchanged. The GBK case puts lead bytes with no trail before CR
    // LF. The UTF-16 LE case ends in an odd byte that no unit can hold.
    const Case cases[] = {
        {"UTF-8 without a mark holding 中文连接名",
         head + "[0]\r\nName=中文连接名\r\nServer=s\r\nUser=u\r\n" + rest,
         saved + "[0]\r\nName=中文连接名\r\nServer=s\r\nUser=u\r\n" + rest, FileEncoding::Ansi},
        {"a lone GBK lead byte before CR LF",
         head + "[1]\r\nName=\xD6\xD0\xD6\r\nServer=\xD6\r\nUser=\xFF\x80\r\n" + rest,
         saved + "[1]\r\nName=\xD6\xD0\xD6\r\nServer=\xD6\r\nUser=\xFF\x80\r\n" + rest, FileEncoding::Ansi},
        {"UTF-8 with a mark holding Korean", "\xEF\xBB\xBF; 한국어\r\n" + head + korean,
         "\xEF\xBB\xBF; 한국어\r\n" + saved + korean, FileEncoding::Utf8},
        {"UTF-16 LE with a mark and an odd last byte", Utf16("; 한국어\r\n" + head + utf16Tail, false) + "A",
         Utf16("; 한국어\r\n" + saved + utf16Tail, false) + "A", FileEncoding::Utf16Le},
        {"UTF-16 BE with a mark and a lone surrogate", Utf16("; \xED\xA0\x80 x\r\n" + head + utf16Tail, true),
         Utf16("; \xED\xA0\x80 x\r\n" + saved + utf16Tail, true), FileEncoding::Utf16Be},
        {"the golden file of mixed bytes", coretest::DataFile("config/mixed.ini"), "", FileEncoding::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case keeps one case's file from affecting the next.
        ScratchFolder folder;
        const std::string file = folder.File("MorvantaServer.ini");
        WriteBytes(file, c.bytes);
        ConfigDocument doc(file);
        ASSERT_TRUE(doc.Read());
        EXPECT_EQ(doc.Encoding(), c.encoding);
        std::vector<IniChange> changes = PageSaves(doc.Text());
        std::string expected = c.saved;
        // The options page sends all five values it shows, plus the connection rows as loaded. The
        // result is compared with a stored expected file.
        if (expected.empty()) {  // the golden file: the options page's save
            changes = {IniChange::Set("ServerConfig", "HTTPPort", "8080"),
                       IniChange::Set("ServerConfig", "HTTPSPort", "443"),
                       IniChange::Set("ServerConfig", "WebSocketPort", "8888"),
                       IniChange::Set("ServerConfig", "RecordLogs", "-1"),
                       IniChange::Set("ServerConfig", "AutoStart", "0")};
            auto rows = config::DBConnectionChanges(config::ReadDBConnections(doc.Text()));
            changes.insert(changes.end(), rows.begin(), rows.end());
            expected = coretest::DataFile("config/mixed.saved.ini");
        }
        const auto result = doc.Save(changes);
        ASSERT_EQ(result.status, Status::Saved) << result.error;
        // No other program wrote the file between Read and Save, so no merge is reported.
        EXPECT_FALSE(result.merged);
        EXPECT_EQ(ReadFileBytes(file), expected);
        // The document's held bytes and decoded text must be updated to exactly what was written.
        EXPECT_EQ(doc.Bytes(), expected);
        EXPECT_EQ(doc.Text(), config::DecodeText(expected));
        EXPECT_EQ(config::IniTextFindValue(doc.Text(), "ServerConfig", "HTTPPort"), "8080");
    }
}

TEST(ConfigDocument, TheTextHasTheLinesOfTheBytes) {
    // Lead byte 0xD6 is followed by CR, LF or the end of a header, and 0x81 by CR. Each must
    // decode alone, so no line break is swallowed into a double-byte character.
    const std::string bytes = "a=\xD6\r\nb=\xD6\nc=\x81\r\n[x\xD6\r\nd=1";
    const std::string text = config::DecodeText(bytes);
    const std::string lone = platform::AnsiToUtf8("\xD6");
    // The expected text is built from single-byte conversions, so it keeps exactly the line breaks
    // of the bytes, including the header line that has no closing bracket.
    EXPECT_EQ(text, "a=" + lone + "\r\nb=" + lone + "\nc=" + platform::AnsiToUtf8("\x81") + "\r\n[x" + lone + "\r\nd=1");
}

// GBK second bytes may be ASCII letters: 0x81 0x61 and 0x81 0x41 are two characters, not one name
// in two letter cases, and a second byte "]" ends no header.
TEST(ConfigDocument, DoubleByteNamesAreComparedWhole) {
    const std::string lowerTrail = platform::AnsiToUtf8("\x81\x61"), upperTrail = platform::AnsiToUtf8("\x81\x41");
    const std::string bracketTrail = platform::AnsiToUtf8("\x81\x5D");
    // Three UTF-8 bytes means the pair decoded as one character, so the code page in use treats
    // 0x81 as a lead byte; without that, the test has no premise.
    ASSERT_EQ(lowerTrail.size(), 3u);
    // Section 0x81 0x5D ends only at the second bracket, because its own 0x5D is the trail of a
    // character.
    std::string bytes = "[\x81\x61]\r\nk=1\r\n[\x81\x5D]\r\nk=2\r\n";
    ASSERT_FALSE(config::ApplyChanges(bytes, {IniChange::Set(upperTrail, "k", "3"), IniChange::Set(bracketTrail, "k", "4"),
                                              IniChange::Set(lowerTrail, "K", "5")}));
    // The upper-trail name matched no header, so its section was added at the end. The lower-trail
    // section matched key K to its k. Each name is written back in code-page bytes.
    EXPECT_EQ(bytes, "[\x81\x61]\r\nk=5\r\n[\x81\x5D]\r\nk=4\r\n[\x81\x41]\r\nk=3\r\n");
    // Without a lead-byte test, SameName folds ASCII case in every byte, so the two trail letters
    // match.
    EXPECT_TRUE(config::SameName("\x81\x61", "\x81\x41") ) << "byte-wise, as UTF-8 text compares";
    EXPECT_FALSE(config::SameName("\x81\x61", "\x81\x41", platform::IsAnsiLeadByte));
    // With the lead-byte test, the bytes outside the double-byte character still compare without
    // regard to case.
    EXPECT_TRUE(config::SameName("a\x81\x61Z", "A\x81\x61z", platform::IsAnsiLeadByte));
}

// The file has no mark, so each case puts a character the code page lacks into a value, key or
// section. The refusal names the entry as "[section] key" along with that character.
TEST(ConfigDocument, AValueTheEncodingCannotHoldIsRefused) {
    struct Case {
        const char* what;
        IniChange change;
        const char* entry;
        char32_t character;
    };
    // In the section-name case the € comes before the Thai letter, yet the refusal must name
    // U+0E01.
    const Case cases[] = {
        {"Korean in a field", IniChange::Set("ServerConfig", "ReportImageURL", "D:\\사진"),
         "[ServerConfig] ReportImageURL", U'사'},
        {"an emoji in a grid cell", IniChange::Set("3", "Name", "库\xF0\x9F\x98\x80"), "[3] Name", U'\U0001F600'},
        {"in a key", IniChange::Set("Config", "키", "1"), "[Config] 키", U'키'},
        {"in a section name", IniChange::Set("€x\xE0\xB8\x81", "Name", "1"), "[€x\xE0\xB8\x81] Name", U'\u0E01'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string file = folder.File("MorvantaServer.ini");
        const std::string old = "[ServerConfig]\r\nHTTPPort=80\r\n";
        WriteBytes(file, old);
        ConfigDocument doc(file);
        ASSERT_TRUE(doc.Read());
        // The valid HTTPPort change travels with the refused one and must not be written either: a
        // refusal stops the whole save.
        const auto result = doc.Save({IniChange::Set("ServerConfig", "HTTPPort", "81"), c.change});
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_EQ(result.refusal.entry, c.entry);
        EXPECT_EQ(result.refusal.character, c.character);
        EXPECT_EQ(ReadFileBytes(file), old);
        EXPECT_EQ(doc.Text(), old) << "the text is not changed by a refused save";
        // Nothing is left pending after a refusal when nothing was pending before it.
        EXPECT_TRUE(doc.Pending().empty());
        // The message text must name both the entry and the file.
        const std::string box = config::RefusalText(result.refusal, "MorvantaServer.ini");
        EXPECT_NE(box.find(c.entry), std::string::npos) << box;
        EXPECT_NE(box.find("MorvantaServer.ini"), std::string::npos) << box;
    }

    // The same values are no problem for a file with a mark, nor a section that cannot exist to delete.
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    // With a UTF-8 mark the Korean value can be held, and it is appended as a new key at the end
    // of its section with CR LF.
    WriteBytes(file, "\xEF\xBB\xBF[ServerConfig]\r\nHTTPPort=80\r\n");
    ConfigDocument doc(file);
    ASSERT_TRUE(doc.Read());
    EXPECT_EQ(doc.Save({IniChange::Set("ServerConfig", "ReportImageURL", "D:\\사진")}).status, Status::Saved);
    EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF[ServerConfig]\r\nHTTPPort=80\r\nReportImageURL=D:\\사진\r\n");
    std::string ansi = "[1]\r\nName=a\r\n";
    // Deleting a section whose name the code page cannot hold is not refused, because an ANSI file
    // cannot contain that section; the bytes stay as they were.
    EXPECT_FALSE(config::ApplyChanges(ansi, {IniChange::DeleteSection("사")}));
    EXPECT_EQ(ansi, "[1]\r\nName=a\r\n");
}

TEST(ConfigDocument, AChangeAnotherProgramMadeIsMergedNotOverwritten) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    // This is what the document reads, and the later save is compared against it rather than
    // against the file as it is at save time.
    WriteBytes(file, "[ServerConfig]\r\nHTTPPort=80\r\nAutoStart=True\r\n[0]\r\nName=a\r\nServer=s\r\n");
    ConfigDocument doc(file);
    ASSERT_TRUE(doc.Read());

    // Meanwhile: another program changes Server, adds an entry and a section, and writes a mark.
    const std::string outside =
        "\xEF\xBB\xBF[ServerConfig]\r\nHTTPPort=80\r\nAutoStart=True\r\nExtra=데\r\n[0]\r\nName=a\r\nServer=other\r\n"
        "[9]\r\nName=z\r\n";
    // The file now differs from what was read, which forces a merge.
    WriteBytes(file, outside);

    // The pages send every value they show; only HTTPPort and AutoStart differ from what was read.
    const auto result = doc.Save({IniChange::Set("ServerConfig", "HTTPPort", "81"),
                                  IniChange::Set("ServerConfig", "AutoStart", "0"),
                                  IniChange::Set("0", "Name", "a"), IniChange::Set("0", "Server", "s")});
    ASSERT_EQ(result.status, Status::Saved) << result.error;
    EXPECT_TRUE(result.merged);
    const std::string merged =
        "\xEF\xBB\xBF[ServerConfig]\r\nHTTPPort=81\r\nAutoStart=0\r\nExtra=데\r\n[0]\r\nName=a\r\nServer=other\r\n"
        "[9]\r\nName=z\r\n";
    EXPECT_EQ(ReadFileBytes(file), merged);
    EXPECT_EQ(doc.Bytes(), merged);
    // The mark is written back but is not part of the text, and the encoding follows the merged
    // file.
    EXPECT_EQ(doc.Text(), merged.substr(3));
    EXPECT_EQ(doc.Encoding(), FileEncoding::Utf8);

    // A file deleted meanwhile is written anew from what the tool holds.
    std::filesystem::remove(std::filesystem::path(std::u8string(file.begin(), file.end())));
    ASSERT_EQ(doc.Save({IniChange::Set("ServerConfig", "HTTPPort", "82")}).status, Status::Saved);
    EXPECT_EQ(config::IniTextFindValue(config::DecodeText(ReadFileBytes(file)), "9", "Name"), "z");
}

TEST(ConfigDocument, ChangesOfAFailedWriteWaitForTheNextSave) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    const std::string old = "[ServerConfig]\r\nHTTPPort=80\r\n";
    WriteBytes(file, old);
    ConfigDocument doc(file);
    ASSERT_TRUE(doc.Read());

    const fs::path path(std::u8string(file.begin(), file.end()));
    const fs::path dir(std::u8string(folder.Path().begin(), folder.Path().end()));
    // Removing the write bits from both the file and its folder makes the write fail. The bits are
    // restored before any ASSERT can return early.
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, writeBits, fs::perm_options::remove);
    fs::permissions(dir, writeBits, fs::perm_options::remove);
    const auto failed = doc.Save({IniChange::Set("ServerConfig", "HTTPPort", "81")});
    fs::permissions(dir, writeBits, fs::perm_options::add);
    fs::permissions(path, writeBits, fs::perm_options::add);
    ASSERT_EQ(failed.status, Status::WriteFailed);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(ReadFileBytes(file), old);
    // The failed change stays pending and already shows in the document's text, though not on
    // disk.
    ASSERT_EQ(doc.Pending().size(), 1u);
    EXPECT_EQ(config::IniTextFindValue(doc.Text(), "ServerConfig", "HTTPPort"), "81");

    // A refused save keeps the pending change and changes nothing.
    EXPECT_EQ(doc.Save({IniChange::Set("ServerConfig", "X", "사")}).status, Status::Refused);
    EXPECT_EQ(doc.Pending().size(), 1u);

    // Another program writes the file; the next save brings the pending change and its own.
    WriteBytes(file, "[ServerConfig]\r\nHTTPPort=80\r\nTheirs=1\r\n");
    const auto saved = doc.Save({IniChange::Set("ServerConfig", "Ours", "2")});
    ASSERT_EQ(saved.status, Status::Saved) << saved.error;
    EXPECT_TRUE(saved.merged);
    EXPECT_EQ(ReadFileBytes(file), "[ServerConfig]\r\nHTTPPort=81\r\nTheirs=1\r\nOurs=2\r\n");
    // A successful write empties the pending list.
    EXPECT_TRUE(doc.Pending().empty());
}

TEST(ConfigDocument, ASaveThatChangesNothingWritesNothing) {
    ScratchFolder folder;
    const std::string file = folder.File("_x.dll.Config.ini");
    // The file does not exist, yet Read still succeeds.
    ConfigDocument doc(file);
    ASSERT_TRUE(doc.Read());
    // An empty change list is a successful save that creates no file.
    EXPECT_EQ(doc.Save({}).status, Status::Saved);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(std::u8string(file.begin(), file.end()))));
    EXPECT_EQ(doc.Save({IniChange::Set("Config", "ThreadPoolCount", "2")}).status, Status::Saved);
    // The first real change writes both the section and the key into a new file.
    EXPECT_EQ(ReadFileBytes(file), "[Config]\r\nThreadPoolCount=2\r\n");
}

}  // namespace
