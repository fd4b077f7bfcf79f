// The atomic whole-file write on real files under Wine: what a replacement must keep of the file
// it replaces (symbolic and hard links, attributes, access rights) and what it must refuse; and the
// creation of folder trees.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Text.h"
#include "support/Files.h"
#include "support/Wait.h"

using namespace testing_support;
using platform::Widen;

namespace {

// The path a name resolves to once links are followed, without the "\\?\" prefix.
std::string FinalPath(const std::string& path) {
    // Opens for reading while sharing read and write, so a name that another handle holds open
    // still resolves. A name that cannot be opened gives an empty string, so two missing names
    // would compare equal.
    platform::KernelHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    wchar_t buffer[1024];
    DWORD n = GetFinalPathNameByHandleW(file.Get(), buffer, 1024, FILE_NAME_NORMALIZED);
    std::wstring text(buffer, n);
    // rfind at position 0 acts as a starts-with test: \\?\C:\t\a.ini becomes C:\t\a.ini, and a
    // path without the prefix is kept whole.
    if (text.rfind(L"\\\\?\\", 0) == 0) text = text.substr(4);
    return platform::Narrow(text);
}

// Counts the directory entries that name the file's data, read through a handle. 0 stands for a
// name that could not be opened or queried, since an existing file always has at least one.
DWORD LinkCount(const std::string& path) {
    platform::KernelHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.Get(), &info)) return 0;
    return info.nNumberOfLinks;
}

// Gives the file's DACL as SDDL text, so two sets of rights compare as plain strings. It is empty
// when the descriptor cannot be read or converted, and both system-allocated buffers are freed
// with LocalFree.
std::string DaclText(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(Widen(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    wchar_t* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                         &text, nullptr);
    std::string result = text ? platform::Narrow(text) : std::string();
    LocalFree(text);
    LocalFree(descriptor);
    return result;
}

// No other file may be left beside the target (the temporary file is gone after success or failure).
std::vector<std::string> Names(const std::string& folder) {
    // Lists only the folder's own entries, skipping "." and "..". They are sorted bytewise so the
    // expected vectors compare with ==; uppercase sorts first, so a name starting with "M" comes
    // before "b.ini".
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    platform::FindHandle find(FindFirstFileW(Widen(JoinPath(folder, "*")).c_str(), &found));
    if (!find) return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(platform::Narrow(name));
    } while (FindNextFileW(find.Get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// Starts a Unix program in the folder. Wine never signals the end of a Unix process: callers wait
// for its effect.
bool RunUnixTool(std::wstring commandLine, const std::string& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The program is the command line's first word with "Z:" in front, reached through Wine's Z:
    // drive; "/bin/ln -s a b" gives "Z:/bin/ln". The program path may therefore hold no space.
    const std::wstring program = L"Z:" + commandLine.substr(0, commandLine.find(L' '));
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Widen(folder).c_str(), &startup, &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

TEST(WriteWholeFileAtomic, ASymbolicLinkStaysALinkAndItsTargetGetsTheContent) {
    TempFolder folder("链接");
    ASSERT_TRUE(WriteFileBytes(folder.File("shared.ini"), "old\r\n"));
    // Wine's CreateSymbolicLinkW makes nothing; the Unix tool does, as an operator's would. Wine
    // never signals the end of a Unix process, so the link itself is waited for.
    const std::string link = folder.File("MorvantaServer.ini");
    ASSERT_TRUE(RunUnixTool(L"/bin/ln -s shared.ini MorvantaServer.ini", folder.Path()));
    // Wine lists no dangling link and deletes a link's target, so the link goes first, the Unix way.
    struct LinkRemover {
        // A scope guard declared after folder, so it is destroyed first. The link is removed
        // before the folder's own cleanup, even when an ASSERT below leaves the test early.
        const TempFolder& folder;
        ~LinkRemover() {
            RunUnixTool(L"/bin/rm -f MorvantaServer.ini", folder.Path());
            WaitUntil([&] { return !FileExists(folder.File("MorvantaServer.ini")); });
        }
    } remover{folder};
    // ln runs on its own, so the test polls for the link. The next line proves the name really
    // leads to shared.ini before anything is written.
    ASSERT_TRUE(WaitUntil([&] { return FileExists(link); }));
    ASSERT_EQ(FinalPath(link), FinalPath(folder.File("shared.ini")));

    std::string error;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(link, "new\r\n", true, &error)) << error;
    EXPECT_EQ(ReadFileBytes(folder.File("shared.ini")), "new\r\n");
    EXPECT_EQ(FinalPath(link), FinalPath(folder.File("shared.ini"))) << "the link was replaced by a file";
    // Exactly two names remain, the link and its target, with no temporary file left beside them.
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"MorvantaServer.ini", "shared.ini"}));
}

TEST(WriteWholeFileAtomic, AHardLinkedFileKeepsItsLinks) {
    TempFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    const std::string other = folder.File("other name.ini");
    // 3000 bytes are replaced by 7 and later by 5000, so a leftover tail or a lost extension would
    // show in the content checks.
    ASSERT_TRUE(WriteFileBytes(file, std::string(3000, 'o')));
    ASSERT_TRUE(CreateHardLinkW(Widen(other).c_str(), Widen(file).c_str(), nullptr));

    std::string error;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(file, "short\r\n", true, &error)) << error;
    EXPECT_EQ(ReadFileBytes(file), "short\r\n");
    EXPECT_EQ(ReadFileBytes(other), "short\r\n");
    // Two links after the write show that the shared data itself was rewritten. A new file renamed
    // over the name would leave each name with only one link.
    EXPECT_EQ(LinkCount(file), 2u);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"MorvantaServer.ini", "other name.ini"}));

    // A second write goes through the other name, with false as the third argument and growing
    // content. It must still reach the first name.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(other, std::string(5000, 'n'), false, &error)) << error;
    EXPECT_EQ(ReadFileBytes(file), std::string(5000, 'n'));
}

TEST(WriteWholeFileAtomic, AHardLinkedFileHeldOpenKeepsItsContent) {
    TempFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    ASSERT_TRUE(WriteFileBytes(file, "old\r\n"));
    ASSERT_TRUE(CreateHardLinkW(Widen(folder.File("b.ini")).c_str(), Widen(file).c_str(), nullptr));
    // The file is held open without FILE_SHARE_DELETE. The write must then fail with the code 32
    // in its error text, keep the old content and leave no extra file.
    platform::KernelHandle holder(CreateFileW(Widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    std::string error;
    EXPECT_FALSE(platform::WriteWholeFileAtomic(file, "new\r\n", true, &error));
    EXPECT_NE(error.find("(32)"), std::string::npos) << error;
    holder.Reset();
    EXPECT_EQ(ReadFileBytes(file), "old\r\n");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"MorvantaServer.ini", "b.ini"}));
}

TEST(WriteWholeFileAtomic, TheFileKeepsItsAttributesAndAccessRights) {
    TempFolder folder;
    const std::string file = folder.File("MorvantaServer.ini");
    ASSERT_TRUE(WriteFileBytes(file, "old\r\n"));
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A protected DACL ("D:P"), so the file's rights stand apart from the inherited ones.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    ASSERT_TRUE(SetFileSecurityW(Widen(file).c_str(), DACL_SECURITY_INFORMATION, descriptor));
    LocalFree(descriptor);
    ASSERT_TRUE(SetFileAttributesW(Widen(file).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const std::string dacl = DaclText(file);
    ASSERT_FALSE(dacl.empty());
    ASSERT_NE(dacl, DaclText(folder.Path())) << "the file's rights must differ from the folder's to show anything";

    std::string error;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(file, "new\r\n", true, &error)) << error;
    EXPECT_EQ(ReadFileBytes(file), "new\r\n");
    // Only the hidden and read-only bits are compared: hidden must survive and read-only must not
    // appear. The archive bit set above is not checked.
    EXPECT_EQ(GetFileAttributesW(Widen(file).c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(DaclText(file), dacl);
}

TEST(WriteWholeFileAtomic, AMissingFileIsCreatedAndARelativeNameResolvesAgainstTheCurrentFolder) {
    TempFolder folder;
    wchar_t previous[MAX_PATH];
    // The working folder is process-wide. Both results are kept in bools, so no assertion can end
    // the test between the change and the restore below.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(Widen(folder.Path()).c_str()));
    std::string error;
    // The first call finds no file and creates it, and the second replaces it; both go through the
    // relative name.
    const bool created = platform::WriteWholeFileAtomic("MorvantaServer.ini", "a\r\n", true, &error);
    const bool replaced = platform::WriteWholeFileAtomic("MorvantaServer.ini", "b\r\n", true, &error);
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(created && replaced) << error;
    EXPECT_EQ(ReadFileBytes(folder.File("MorvantaServer.ini")), "b\r\n");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"MorvantaServer.ini"}));
}

// The working folders are made at every start, Chinese names and several missing levels included.
TEST(CreateFolderTree, MakesEveryMissingLevelAndTellsWhetherTheFolderIsThere) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("a file"), "x"));
    struct Case {
        std::string path;
        bool made;
    };
    const Case cases[] = {
        {folder.File("log\\"), true},
        {folder.File("客户端自动升级文件\\按站点类型\\"), true},
        {folder.File("客户端自动升级文件\\按站点类型"), true},  // already there
        {folder.File("a/b\\c"), true},
        {folder.File("a file\\sub"), false},  // a file stands where a folder would go
        {folder.File("a file"), false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::CreateFolderTree(c.path), c.made);
        // A true result must mean a directory exists at the path afterwards. Empty paths and
        // expected failures are not probed.
        if (!c.path.empty() && c.made) {
            DWORD attributes = GetFileAttributesW(Widen(c.path).c_str());
            EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
        }
    }
}

}  // namespace
