// The configuration file on disk: default file, load, encodings, atomic writes, one-entry access.
#include "config/ConfigFile.h"

#include "config/IniText.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>

#include "platform/Handles.h"
#include "platform/Text.h"
#endif

namespace {

using coretest::ReadFileBytes;
using coretest::ScratchFolder;
using coretest::WriteBytes;

// A non-ASCII sample of the ANSI code page in use: its bytes on disk and the same text in UTF-8.
struct AnsiSample {
    // Both strings hold the same text: ansi as the code page's bytes, utf8 as UTF-8.
    std::string ansi, utf8;
};
AnsiSample Sample() {
    // Code page 936 gets a Chinese sample and every other code page gets a Latin one. The Latin
    // sample relies on 0xE9 being é in that code page.
    if (platform::AnsiCodePage() == 936) return {"\xD6\xD0\xCE\xC4", "中文"};
    return {"caf\xE9", "café"};
}

// Counts every entry in the folder, files and folders alike. Tests use the count to show that no
// temporary file was left behind.
size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(std::u8string(folder.begin(), folder.end())))) {
        ++n;
    }
    return n;
}

// The header takes 16 bytes and the six entries take 13, 15, 20, 21, 17 and 16, with every line
// ending in CR LF: 118 bytes in all.
TEST(DefaultServerConfigText, IsTheFileOf118Bytes) {
    const std::string text = config::DefaultServerConfigText();
    EXPECT_EQ(text.size(), 118u);
    EXPECT_EQ(text, coretest::DataFile("config/default.ini"));
    EXPECT_EQ(text,
              "[ServerConfig]\r\nHTTPPort=80\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\nWebServicePort=8080\r\n"
              "RecordLogs=True\r\nAutoStart=True\r\n");
}

TEST(ReadWholeTextFile, ByteOrderMarksAndCodePage) {
    const AnsiSample sample = Sample();
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // A mark counts as one only when more bytes follow it. A file of just EF BB BF, or FF FE plus
    // a single byte, is decoded as code-page text instead.
    const Case cases[] = {
        {"empty file", "", ""},
        {"ASCII", "[S]\r\na=1\r\n", "[S]\r\na=1\r\n"},
        {"ANSI", "a=" + sample.ansi, "a=" + sample.utf8},
        {"UTF-8 mark dropped", "\xEF\xBB\xBF" "a=" + sample.utf8, "a=" + sample.utf8},
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0=\0\x2D\x4E\r\0\n\0", 12), "a=中\r\n"},
        {"a mark needs more than 3 bytes", "\xEF\xBB\xBF", platform::AnsiToUtf8("\xEF\xBB\xBF")},
        {"3 bytes after FF FE", std::string("\xFF\xFE" "A", 3), platform::AnsiToUtf8(std::string("\xFF\xFE" "A", 3))},
        {"UTF-16 BE with its mark", std::string("\xFE\xFF\0a\0b", 6), "ab"},
        {"a lone lead byte keeps its line break", "a=\xD6\r\nb=1\r\n", "a=" + platform::AnsiToUtf8("\xD6") + "\r\nb=1\r\n"},
    };
    // The same file name is rewritten for every case.
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::string file = folder.File("in.ini");
        WriteBytes(file, c.bytes);
        EXPECT_EQ(config::ReadWholeTextFile(file), c.text) << c.what;
    }
    // A missing file and a folder both read as empty text.
    EXPECT_EQ(config::ReadWholeTextFile(folder.File("missing.ini")), "");
    EXPECT_EQ(config::ReadWholeTextFile(folder.Path()), "") << "a folder reads as empty";

    WriteBytes(folder.File("utf8.ini"), "a=" + sample.utf8);
    // With the second argument true, mark-less UTF-8 bytes come back as written instead of being
    // converted from the code page.
    EXPECT_EQ(config::ReadWholeTextFile(folder.File("utf8.ini"), true), "a=" + sample.utf8);
}

// Writing 5000 bytes and then five checks that a shorter write leaves no tail of the old content.
// The single folder entry at the end shows that no temporary file stayed behind.
TEST(WriteWholeFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    // The error string is written only on failure, so its old text survives a success.
    std::string error = "untouched";
    ASSERT_TRUE(config::WriteWholeFile(std::string(5000, 'x'), file, true, &error));
    EXPECT_EQ(error, "untouched") << "no error text on success";
    ASSERT_TRUE(config::WriteWholeFile("short", file));
    EXPECT_EQ(ReadFileBytes(file), "short");
    // An empty text still leaves an existing, empty file.
    ASSERT_TRUE(config::WriteWholeFile("", file, false));
    EXPECT_EQ(ReadFileBytes(file), "");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(WriteWholeFile, BareNameIsResolvedAgainstTheCurrentFolder) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const fs::path before = fs::current_path();
    // The current folder is restored before any expectation, so a failure cannot leave later tests
    // running in the scratch folder.
    fs::current_path(fs::path(std::u8string(folder.Path().begin(), folder.Path().end())));
    std::string error;
    // The bare name must land in the current folder, and LoadConfigText with no path must read
    // that same file back.
    const bool written = config::WriteConfigText("[S]\r\na=1\r\n", config::kConfigFileName, &error);
    const bool exists = platform::FileExists(config::kConfigFileName);
    const std::string loaded = config::LoadConfigText();
    fs::current_path(before);
    EXPECT_TRUE(written) << error;
    EXPECT_TRUE(exists);
    EXPECT_EQ(loaded, "[S]\r\na=1\r\n");
    EXPECT_EQ(ReadFileBytes(folder.File("MorvantaServer.ini")), "[S]\r\na=1\r\n");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(WriteWholeFile, FailsWithAReasonIntoAMissingFolder) {
    ScratchFolder folder;
    std::string error;
    // The target's parent folder does not exist. The write fails with a reason and leaves nothing
    // in the scratch folder, temporary or otherwise.
    EXPECT_FALSE(config::WriteWholeFile("x", folder.File("no such folder/a.ini"), true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FilesIn(folder.Path()), 0u);
}

TEST(WriteWholeFile, UnicodeFileName) {
    ScratchFolder folder;
    // A name holding Chinese characters and a space, passed as UTF-8, must be written and read
    // back.
    const std::string file = folder.File("配置 文件.ini");
    ASSERT_TRUE(config::WriteWholeFile("a=1", file));
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_EQ(config::ReadWholeTextFile(file), "a=1");
}

TEST(WriteConfigText, WritesTheAnsiCodePageAndReadsBackUnchanged) {
    const AnsiSample sample = Sample();
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    std::string text = config::DefaultServerConfigText();
    // The value is set as UTF-8 text, while the file must hold its code-page bytes.
    config::IniTextSetValue(text, config::kServerConfig, config::kReportImageURL, "D:\\" + sample.utf8);
    ASSERT_TRUE(config::WriteConfigText(text, file));
    EXPECT_NE(ReadFileBytes(file).find("ReportImageURL=D:\\" + sample.ansi + "\r\n"), std::string::npos);
    // Reading converts back to UTF-8, so the whole text round trips unchanged.
    EXPECT_EQ(config::ReadWholeTextFile(file), text);
    EXPECT_EQ(config::Utf8ToAnsiText("a=" + sample.utf8), "a=" + sample.ansi);
}

TEST(WriteConfigText, CharactersTheCodePageLacksBecomeQuestionMarks) {
    // U+0E01 (Thai) is in neither 936 nor 1252.
    EXPECT_EQ(config::Utf8ToAnsiText("a=\xE0\xB8\x81"), "a=?");
    EXPECT_EQ(config::Utf8ToAnsiText(""), "");
}

TEST(LoadConfigText, CreatesTheDefaultFileWhenMissing) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    // The error starts non-empty to show that a successful load clears it.
    std::string error = "stale";
    EXPECT_EQ(config::LoadConfigText(file, &error), config::DefaultServerConfigText());
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFileBytes(file), coretest::DataFile("config/default.ini"));
}

TEST(LoadConfigText, ReadsAnExistingFileAndNeverRewritesIt) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    const std::string bytes = "\xEF\xBB\xBF[ServerConfig]\nHTTPPort=81";
    WriteBytes(file, bytes);
    // The mark is dropped from the text, but the file's bytes, including the mark and the lone LF,
    // are not rewritten.
    EXPECT_EQ(config::LoadConfigText(file), "[ServerConfig]\nHTTPPort=81");
    EXPECT_EQ(ReadFileBytes(file), bytes);

    WriteBytes(file, "");
    EXPECT_EQ(config::LoadConfigText(file), "") << "an existing empty file is not replaced by the defaults";
    EXPECT_EQ(ReadFileBytes(file), "");
}

TEST(LoadConfigText, UnwritableFolderStillGivesTheDefaults) {
    ScratchFolder folder;
    std::string error;
    // The missing subfolder makes creating the file fail. The defaults are still returned and the
    // error says why.
    EXPECT_EQ(config::LoadConfigText(folder.File("missing/MorvantaServer.ini"), &error),
              config::DefaultServerConfigText());
    EXPECT_FALSE(error.empty());
}

TEST(ReadWriteIniValue, ReadsWithTheCallersDefault) {
    ScratchFolder folder;
    const std::string file = folder.File("_x.dll.Config.ini");
    // With the last argument false the call only reads: a missing file gives the caller's default
    // and is not created.
    EXPECT_EQ(config::ReadWriteIniValue(file, "Config", "ThreadPoolCount", "2", false), "2") << "missing file";
    EXPECT_FALSE(platform::FileExists(file)) << "reading creates nothing";

    struct Case {
        const char* what;
        std::string bytes;
        std::string result;
    };
    // Empty values and missing sections give the default, names match without regard to case, and
    // the value comes back untrimmed.
    const Case cases[] = {
        {"stored value", "[Config]\r\nThreadPoolCount=8\r\n", "8"},
        {"empty value gives the default", "[Config]\r\nThreadPoolCount=\r\n", "2"},
        {"other letter case", "[config]\r\nthreadpoolcount=4\r\n", "4"},
        {"missing section", "[Other]\r\nThreadPoolCount=8\r\n", "2"},
        {"untrimmed", "[Config]\r\nThreadPoolCount= 3 \r\n", " 3 "},
    };
    for (const Case& c : cases) {
        WriteBytes(file, c.bytes);
        EXPECT_EQ(config::ReadWriteIniValue(file, "Config", "ThreadPoolCount", "2", false), c.result) << c.what;
        // Reading never changes the file's bytes.
        EXPECT_EQ(ReadFileBytes(file), c.bytes) << c.what;
    }
}

TEST(ReadWriteIniValue, WritesAndCreates) {
    ScratchFolder folder;
    const std::string file = folder.File("_x.dll.Config.ini");
    std::string error = "stale";
    // A write returns empty text and creates the file with the section and key.
    EXPECT_EQ(config::ReadWriteIniValue(file, "Config", "ThreadPoolCount", "2", true, &error), "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFileBytes(file), "[Config]\r\nThreadPoolCount=2\r\n");

    WriteBytes(file, "[config]\r\nthreadpoolcount=2\r\n; note\r\n");
    // The existing entry keeps its letter case and position. Only its value changes, and the
    // comment line after it stays.
    config::ReadWriteIniValue(file, "Config", "ThreadPoolCount", "16", true);
    EXPECT_EQ(ReadFileBytes(file), "[config]\r\nthreadpoolcount=16\r\n; note\r\n");

    // An empty key is written as a line starting with "=", added after the last line of the
    // section.
    config::ReadWriteIniValue(file, "Config", "", "x", true);
    EXPECT_EQ(ReadFileBytes(file), "[config]\r\nthreadpoolcount=16\r\n; note\r\n=x\r\n");

    const AnsiSample sample = Sample();
    // A code-page character written to disk reads back as the same UTF-8.
    config::ReadWriteIniValue(file, "Config", "Path", sample.utf8, true);
    EXPECT_EQ(config::ReadWriteIniValue(file, "Config", "Path", "", false), sample.utf8);

    // A write into a missing folder returns empty text and sets the error.
    EXPECT_EQ(config::ReadWriteIniValue(folder.File("none/x.ini"), "Config", "a", "1", true, &error), "");
    EXPECT_FALSE(error.empty());
}

TEST(WriteWholeFile, FileWithoutWritePermissionKeepsItsContent) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    WriteBytes(file, "[S]\r\nold=1\r\n");
    const fs::path path(std::u8string(file.begin(), file.end()));
    // Only the file loses its write bits, not its folder.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::string error;
    // The write fails, keeps the old content and leaves no temporary file beside it.
    EXPECT_FALSE(config::WriteConfigText("[S]\r\nnew=1\r\n", file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFileBytes(file), "[S]\r\nold=1\r\n");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

#ifdef _WIN32

TEST(AnsiCodePage, IsTheChineseOneUnderTheTestPrefix) {
    // The later Windows tests rely on this: both the system call and the platform wrapper must
    // report 936.
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_EQ(platform::AnsiCodePage(), 936u);
}

TEST(WriteConfigText, ChineseValueRoundTripsThroughTheFile) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    std::string text = config::DefaultServerConfigText();
    config::IniTextSetValue(text, "0", "Name", "主数据库，测试");
    ASSERT_TRUE(config::WriteConfigText(text, file));
    // The file must hold the code-page bytes of the name, comma included, and loading must give
    // back the same UTF-8 text.
    EXPECT_NE(ReadFileBytes(file).find("Name=\xD6\xF7\xCA\xFD\xBE\xDD\xBF\xE2\xA3\xAC\xB2\xE2\xCA\xD4\r\n"), std::string::npos);
    const std::string loaded = config::LoadConfigText(file);
    EXPECT_EQ(loaded, text);
    EXPECT_EQ(config::IniTextFindValue(loaded, "0", "Name"), "主数据库，测试");
}

TEST(WriteWholeFile, ReadOnlyTargetKeepsItsContent) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    const std::string old = coretest::DataFile("config/field.ini");
    WriteBytes(file, old);
    const std::wstring wide = platform::Widen(file);
    // A read-only attribute makes the write fail with Windows error 5, access denied, which
    // appears in parentheses in the error text.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string error;
    EXPECT_FALSE(config::WriteConfigText("[S]\r\na=1\r\n", file, &error));
    EXPECT_NE(error.find("(5)"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(file), old);
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
    // The failed write leaves the read-only attribute set.
    EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY);

    // Once the attribute is cleared, the same write succeeds.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(config::WriteConfigText("[S]\r\na=1\r\n", file));
    EXPECT_EQ(ReadFileBytes(file), "[S]\r\na=1\r\n");
}

TEST(WriteWholeFile, TargetHeldOpenByAnotherHandleKeepsItsContent) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    const std::string old = coretest::DataFile("config/connections.ini");
    WriteBytes(file, old);
    const std::wstring wide = platform::Widen(file);
    struct Lock {
        const char* what;
        DWORD access, share;
    };
    // None of the three modes shares writes, so each makes the write fail with Windows error 32, a
    // sharing violation.
    const Lock locks[] = {
        {"read, no sharing", GENERIC_READ, 0},
        {"write, no sharing", GENERIC_WRITE, 0},
        {"read, sharing reads only", GENERIC_READ, FILE_SHARE_READ},
    };
    for (const Lock& lock : locks) {
        {
            // The handle closes at the end of the inner scope, before the bytes are checked and
            // the old content is written back.
            platform::KernelHandle holder(CreateFileW(wide.c_str(), lock.access, lock.share, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder) << lock.what;
            std::string error;
            EXPECT_FALSE(config::WriteConfigText("[S]\r\na=1\r\n", file, &error)) << lock.what;
            EXPECT_NE(error.find("(32)"), std::string::npos) << lock.what << ": " << error;
            EXPECT_EQ(FilesIn(folder.Path()), 1u) << lock.what;
            // Without read sharing the file cannot be read and reads as empty; with read sharing
            // it reads as before.
            if (lock.share == 0) {
                EXPECT_EQ(config::ReadWholeTextFile(file, true), "") << lock.what << ": an unreadable file reads as empty";
            } else {
                EXPECT_EQ(config::ReadWholeTextFile(file, true), old) << lock.what;
            }
        }
        EXPECT_EQ(ReadFileBytes(file), old) << lock.what;
        // Writing the old bytes back gives the next lock the same starting file.
        EXPECT_TRUE(config::WriteWholeFile(old, file)) << lock.what << ", once released";
    }
}

// A file another program holds without read sharing reads as empty; writing that empty text back
// would wipe every setting, so neither the start-up load nor a parameter write may do it.
TEST(UnreadableFile, IsNeverReplacedByWhatCouldNotBeRead) {
    ScratchFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    const std::string old = coretest::DataFile("config/connections.ini");
    WriteBytes(file, old);
    const std::wstring wide = platform::Widen(file);
    {
        // Held with no sharing, the file cannot be opened for reading.
        platform::KernelHandle holder(CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        // TryReadWholeTextFile tells an unreadable file (nullopt) apart from a missing one (an
        // empty string, checked below).
        EXPECT_EQ(config::TryReadWholeTextFile(file), std::nullopt);

        bool unreadable = false;
        // LoadConfigText flags the file as unreadable and does not write the defaults over it.
        EXPECT_EQ(config::LoadConfigText(file, nullptr, &unreadable), "");
        EXPECT_TRUE(unreadable);

        std::string error;
        // A write fails with kUnreadableFileError instead of building the file from empty text. A
        // read gives the caller's default.
        config::ReadWriteIniValue(file, "Config", "ThreadPoolCount", "4", true, &error);
        EXPECT_EQ(error, config::kUnreadableFileError);
        EXPECT_EQ(config::ReadWriteIniValue(file, "Config", "ThreadPoolCount", "2", false), "2");
    }
    // After the handle closes, the file still holds its old bytes.
    EXPECT_EQ(ReadFileBytes(file), old);

    bool unreadable = true;
    // Once the file is readable, the load returns its text and clears the flag that was set to
    // true beforehand.
    EXPECT_EQ(config::LoadConfigText(file, nullptr, &unreadable), config::ReadWholeTextFile(file));
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(config::TryReadWholeTextFile(folder.File("missing.ini")), std::string());
}

TEST(WriteWholeFile, ErrorTextIsTheSystemsMessageAndCode) {
    ScratchFolder folder;
    std::string error;
    // The backslash path names a missing folder. The error holds the system's message followed by
    // its code in parentheses, so it is longer than four characters and ends in a closing
    // parenthesis.
    EXPECT_FALSE(config::WriteWholeFile("x", folder.File("missing\\a.ini"), true, &error));
    EXPECT_GT(error.size(), 4u);
    EXPECT_EQ(error.back(), ')');
}

#endif

}  // namespace
