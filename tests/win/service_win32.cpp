// The Win32 side of the service layer under Wine: the service manager, the process list, the shell,
// version resources, file dates, the Windows version and the plug-in files of a folder.
#include <windows.h>

#include <cctype>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "platform/Text.h"
#include "service/Plugins.h"
#include "service/ServiceCommands.h"
#include "service/ServiceState.h"
#include "platform/Handles.h"
#include "platform/Win32Seams.h"
#include "service/Win32Services.h"

namespace {

// A Unix path of the build as Wine sees it.
std::string BuildPath(std::string_view unixPath) {
    std::string path = "Z:" + std::string(unixPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string BinaryDir() {
    return BuildPath(MORVANTA_BINARY_DIR);
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(platform::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ThisExe() {
    wchar_t path[MAX_PATH * 2];
    // n is the length written, so the narrowed path carries no trailing nulls.
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return platform::Narrow(std::wstring_view(path, n));
}

// A fresh folder under %TEMP%, removed at the end of the test.
class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id and tick count make the name differ between runs. The trailing backslash
        // lets callers append names directly.
        path_ = platform::Narrow(temp) + "svc_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(GetTickCount64()) + "\\";
        CreateDirectoryW(platform::Widen(path_).c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

    std::string Write(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        const std::string full = path_ + name;
        // CREATE_ALWAYS makes an empty file, or truncates an existing one, with the given
        // attributes. The full path is returned whether or not creation succeeded.
        HANDLE h = CreateFileW(platform::Widen(full).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return full;
    }

private:
    // folder must end in a backslash, because "*" and names are appended directly. Subfolders are
    // emptied first, and each file's attributes are reset because DeleteFileW refuses read-only
    // files. The folder itself goes last, once it is empty.
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW(platform::Widen(folder + "*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::string full = folder + platform::Narrow(name);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(full + "\\");
                } else {
                    SetFileAttributesW(platform::Widen(full).c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(platform::Widen(full).c_str());
                }
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(platform::Widen(folder).c_str());
    }
    std::string path_;
};

}  // namespace

TEST(ServiceWin32, MissingServiceReadsAsNotInstalled) {
    platform::Win32ServiceManager scm;
    // QueryState gives 0 both for a service that does not exist and for a machine that cannot be
    // reached.
    EXPECT_EQ(scm.QueryState("", "_NoSuchService_Morvanta_Test"), 0u);
    EXPECT_EQ(scm.QueryState("\\\\no-such-machine-here", "_MorvantaServices"), 0u);
    EXPECT_TRUE(service::IsServiceNotInstalled(scm, "", "_NoSuchService_Morvanta_Test"));
}

TEST(ServiceWin32, TheKeptConnectionAnswersEveryQuery) {
    platform::Win32ServiceManager scm;
    const uint32_t state = scm.QueryState("", "RpcSs");
    // Skipped, not failed, when the Wine prefix lacks the service.
    if (state == 0) GTEST_SKIP() << "RpcSs not present in this prefix";
    // Several queries on one manager object must keep giving the same state. A missing service
    // must give 0 and an empty path on that same object.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scm.QueryState("", "RpcSs"), state);
    EXPECT_EQ(scm.QueryState("", "_NoSuchService_Morvanta_Test"), 0u);
    EXPECT_EQ(scm.QueryBinaryPath("", "_NoSuchService_Morvanta_Test"), "");
    EXPECT_NE(scm.QueryBinaryPath("", "RpcSs"), "");
}

TEST(ServiceWin32, ExistingServiceGivesItsRawState) {
    // Wine always has its own services; any of them answers with a real state (1..7).
    platform::Win32ServiceManager scm;
    const uint32_t state = scm.QueryState("", "RpcSs");
    if (state == 0) GTEST_SKIP() << "RpcSs not present in this prefix";
    EXPECT_GE(state, 1u);
    EXPECT_LE(state, 7u);
}

TEST(ServiceWin32, ProcessWalkFindsThisProcess) {
    platform::Win32Processes processes;
    const auto entries = processes.Snapshot();
    const std::string self(service::FileNamePart(ThisExe()));
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [](const platform::ProcessEntry& e) { return e.pid == GetCurrentProcessId(); });
    ASSERT_NE(it, entries.end());
    // Names and paths are compared through ExeNameKey and PathKey rather than as raw strings.
    EXPECT_EQ(service::ExeNameKey(service::FileNamePart(it->exeName)), service::ExeNameKey(self));
    EXPECT_EQ(service::PathKey(it->imagePath), service::PathKey(ThisExe()));
}

namespace {

// A child that stays suspended, so nothing but the code under test can end it.
bool StartSuspended(std::wstring& commandLine, PROCESS_INFORMATION& pi) {
    // CREATE_SUSPENDED means the child never runs its exit command, so it ends only by
    // termination. commandLine is non-const because CreateProcessW may write into that buffer.
    STARTUPINFOW si{};
    si.cb = sizeof si;
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                          nullptr, nullptr, &si, &pi);
}

}  // namespace

TEST(ServiceWin32, TerminateEndsAProcessAndReportsFailureForAMissingOne) {
    std::wstring commandLine = L"cmd.exe /c exit";
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartSuspended(commandLine, pi));
    platform::Win32Processes processes;
    // Terminate returns nonzero on success. The exit code passed, 0, must be the one the process
    // reports, and code starts at 1234 so a failed query cannot pass as 0.
    EXPECT_NE(processes.Terminate(pi.dwProcessId, 0), 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 1234;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    EXPECT_EQ(processes.Terminate(0xFFFFFFF0u, 0), 0);  // no such process
}

TEST(ServiceWin32, KillProcessByExeNameEndsTheChildFromTheServerPathAndLeavesTheDecoy) {
    // Two copies of cmd.exe under a name no other process has: one in the "server" folder, one (the
    // decoy) in a folder beside it.
    TempFolder folder;
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    const std::string copy = folder.Path() + "MorvantaKillTest.exe";
    ASSERT_TRUE(CreateDirectoryW(platform::Widen(folder.Path() + "decoy").c_str(), nullptr));
    const std::string decoy = folder.Path() + "decoy\\MorvantaKillTest.exe";
    ASSERT_TRUE(CopyFileW(cmd.c_str(), platform::Widen(copy).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(cmd.c_str(), platform::Widen(decoy).c_str(), FALSE));
    std::wstring commandLine = L"\"" + platform::Widen(copy) + L"\" /c exit";
    std::wstring decoyLine = L"\"" + platform::Widen(decoy) + L"\" /c exit";
    PROCESS_INFORMATION pi{}, decoyPi{};
    ASSERT_TRUE(StartSuspended(commandLine, pi));
    ASSERT_TRUE(StartSuspended(decoyLine, decoyPi));
    platform::KernelHandle process(pi.hProcess), thread(pi.hThread);
    platform::KernelHandle decoyProcess(decoyPi.hProcess), decoyThread(decoyPi.hThread);

    platform::Win32Processes processes;
    // The path in other letter case, as another spelling of the same file.
    std::string serverPath = copy;
    for (char& c : serverPath) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The exe name is also given in mixed case. Only the process started from the listed server
    // path may be ended.
    EXPECT_NE(service::KillProcessByExeName(processes, "morvantakilltest.EXE", {serverPath}), 0);
    EXPECT_EQ(WaitForSingleObject(process.Get(), 5000), WAIT_OBJECT_0);
    // A 200 ms wait that times out shows the decoy is still alive; it has the same name but sits
    // in another folder.
    EXPECT_EQ(WaitForSingleObject(decoyProcess.Get(), 200), static_cast<DWORD>(WAIT_TIMEOUT)) << "the decoy was ended";
    // If the kill failed, the child is ended here so no suspended process outlives the test.
    if (WaitForSingleObject(process.Get(), 0) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 1);
    // A second call finds no running process under the listed path and returns 0; the decoy's path
    // does not count.
    EXPECT_EQ(service::KillProcessByExeName(processes, "MorvantaKillTest.exe", {copy}), 0);  // none left
    TerminateProcess(decoyProcess.Get(), 1);
    WaitForSingleObject(decoyProcess.Get(), 5000);
}

TEST(ServiceWin32, BinaryPathOfAMissingServiceIsEmpty) {
    platform::Win32ServiceManager scm;
    EXPECT_EQ(scm.QueryBinaryPath("", "_NoSuchService_Morvanta_Test"), "");
}

TEST(ServiceWin32, ShellReportsAMissingProgram) {
    platform::Win32Shell shell;
    // ShellExecute's convention: a result of 32 or less is an error.
    EXPECT_LE(shell.Execute(nullptr, "open", ".\\NoSuchProgram_Morvanta.exe", "", "", SW_HIDE), 32);
}

TEST(ServiceWin32, FileVersionString) {
    EXPECT_EQ(service::GetFileVersionString(ThisExe()), "0.0.0.0");  // no version resource
    EXPECT_EQ(service::GetFileVersionString(BinaryDir() + "\\no-such-file.exe"), "0.0.0.0");
    EXPECT_EQ(service::GetFileVersionString(""), "0.0.0.0");

    const std::string tool = BinaryDir() + "\\MorvantaServicesControl.exe";
    // Checked only when the tool has been built alongside the tests.
    if (Exists(tool)) {
        EXPECT_EQ(service::GetFileVersionString(tool), "10.0.0.0");
    }

    const std::string standIn = BinaryDir() + "\\fixtures\\MorvantaServer.exe";
    if (!Exists(standIn)) GTEST_SKIP() << "no companion server stand-in at " << standIn;
    EXPECT_EQ(service::GetFileVersionString(standIn), "2.5.7.1");
}

TEST(ServiceWin32, FileLastWriteLocal) {
    EXPECT_FALSE(service::FileLastWriteLocal(BinaryDir() + "\\no-such-file.exe").has_value());

    TempFolder folder;
    const std::string file = folder.Write("dated.bin");
    // 2021-06-15 12:34:56 local time, written as UTC through the system's own conversion.
    SYSTEMTIME local{2021, 6, 2, 15, 12, 34, 56, 0};
    SYSTEMTIME utc{};
    // The local time is converted with the system's own rules. FileLastWriteLocal must therefore
    // convert back to local time to give the same fields, whatever the time zone.
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    // FILE_WRITE_ATTRIBUTES is enough for SetFileTime. Only the last-write time is set; the null
    // pointers leave the creation and access times alone.
    HANDLE h = CreateFileW(platform::Widen(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);

    const auto age = service::FileLastWriteLocal(file);
    ASSERT_TRUE(age.has_value());
    EXPECT_EQ(*age, (service::LocalDateTime{2021, 6, 15, 12, 34, 56}));
    EXPECT_EQ(service::MainCaption(service::GetFileVersionString(file), *age, ":"),
              "Orvanta Services Controler 服务版本：V0.0.0.0 (2021-06-15 12:34:56)");
}

TEST(ServiceWin32, WindowsVersion) {
    const std::string text = service::WindowsVersionText();
    EXPECT_EQ(text.rfind("Windows ", 0), 0u) << text;
    const service::WindowsVersion v = service::QueryWindowsVersion();
    EXPECT_GE(v.major, 5u);
    // The prefix is expected to be 64-bit.
    EXPECT_TRUE(v.is64Bit);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "(%u.%u.%u)", v.major, v.minor, v.build);
    EXPECT_NE(text.find(numbers), std::string::npos) << text;
    // The text must equal the composition of the queried numbers, so it depends on nothing else.
    EXPECT_EQ(text, service::ComposeWindowsVersionText(v));
}

TEST(ServiceWin32, ToolFolderIsThisExecutablesFolder) {
    const std::string folder = service::ToolFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    const std::string exe = ThisExe();
    // The folder is the exe path up to and including its last backslash: "C:\t\x.exe" gives
    // "C:\t\".
    EXPECT_EQ(exe.substr(0, exe.find_last_of('\\') + 1), folder);
}

TEST(ServiceWin32, DllFilesOfAFolder) {
    TempFolder folder;
    folder.Write("_a.dll");
    folder.Write("b.dll");
    folder.Write("_c.DLL");
    folder.Write("_Report.DLL");
    folder.Write("_h.dll", FILE_ATTRIBUTE_HIDDEN);
    folder.Write("_s.dll", FILE_ATTRIBUTE_SYSTEM);
    folder.Write("_x.dll.bak");
    folder.Write("_y.dllold");
    folder.Write("_z.txt");
    CreateDirectoryW(platform::Widen(folder.Path() + "_dir.dll").c_str(), nullptr);
    CreateDirectoryW(platform::Widen(folder.Path() + "sub").c_str(), nullptr);
    folder.Write("sub\\_x.dll");

    // Only plain files whose name ends in ".dll", in any letter case, are expected, with or
    // without a leading underscore. Hidden and system files, folders, other endings and files in
    // subfolders are left out. Equal sizes rule out duplicates.
    const auto files = service::ListDllFiles(folder.Path());
    const std::set<std::string> got(files.begin(), files.end());
    EXPECT_EQ(files.size(), got.size());
    const std::set<std::string> expected{folder.Path() + "_a.dll", folder.Path() + "b.dll", folder.Path() + "_c.DLL",
                                         folder.Path() + "_Report.DLL"};
    EXPECT_EQ(got, expected);

    // A missing folder gives an empty list.
    EXPECT_TRUE(service::ListDllFiles(folder.Path() + "missing\\").empty());
}

TEST(ServiceWin32, CommentsOfFilesWithoutAVersionResource) {
    EXPECT_EQ(service::ReadVersionComments(ThisExe()), "");
    EXPECT_EQ(service::ReadPluginDescription(BinaryDir() + "\\no-such.dll"), "");
    // The tool's resource has a translation but no Comments value.
    const std::string tool = BinaryDir() + "\\MorvantaServicesControl.exe";
    if (Exists(tool)) {
        EXPECT_EQ(service::ReadPluginDescription(tool), "");
    }
}

TEST(ServiceWin32, PluginFixtureDescriptions) {
    const std::string dir = BinaryDir() + "\\fixtures\\";
    // Descriptions holding Chinese text are expected only under code page 936. Elsewhere they are
    // "" and skipped, while the empty result for _NoVersion.dll is checked on every code page.
    const bool chinese = GetACP() == 936;
    const struct {
        const char* file;
        std::string description;
    } cases[] = {
        {"_Ascii.dll", "Plain ASCII plug-in"},
        {"_Chinese.dll", chinese ? "库存管理插件" : ""},
        {"_Padded.dll", "padded comment"},
        {"_Long.dll", [] {
             std::string s;
             for (int i = 0; i < 30; ++i) s += "0123456789";
             // Thirty copies of ten digits make 300 characters; the expected description is the
             // first 255.
             return s.substr(0, 255);
         }()},
        {"_NoVersion.dll", ""},
        {"_ORM_Stock.dll", chinese ? "ORM 库存" : ""},
    };
    int seen = 0;
    for (const auto& c : cases) {
        const std::string path = dir + c.file;
        // A missing fixture is passed over on its own. The test is skipped only when none exists,
        // after any checks already made.
        if (!Exists(path)) continue;
        ++seen;
        if (c.description.empty() && std::string(c.file) != "_NoVersion.dll") continue;  // needs code page 936
        EXPECT_EQ(service::ReadPluginDescription(path), c.description) << c.file;
    }
    if (seen == 0) GTEST_SKIP() << "no plug-in fixtures under " << dir;
}
