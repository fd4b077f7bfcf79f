// The service commands' shell calls and ending server processes by executable name.
#include <gtest/gtest.h>

#include <vector>

#include "service/ServiceCommands.h"
#include "support/Fakes.h"

using testing_support::FakeProcesses;
using testing_support::RecordingShell;
using testing_support::ShellCall;

namespace {

// The name rule alone: every process runs from the one server path given.
constexpr char kServerPath[] = "C:\\srv\\MorvantaServer.exe";
// Only one allowed image path, so the tests of name matching are not also filtered by path.
const std::vector<std::string> kServerPaths = {kServerPath};

// Builds an entry of process id, executable name and image path; the image path is always
// kServerPath, so only the name varies between cases.
platform::ProcessEntry AtServerPath(uint32_t pid, const char* exeName) { return {pid, exeName, kServerPath}; }

}  // namespace

// The window address serves only as a distinct, non-null owner. Install and uninstall open the
// executable relative to the current folder with show 1. Start and stop run through cmd.exe with
// an empty verb and show 0. The parameter strings keep their leading blank.
TEST(ServiceCommands, ShellCalls) {
    int window = 0;
    void* owner = &window;
    RecordingShell shell;
    service::RunInstaller(shell, owner);
    service::RunUninstaller(shell, owner);
    service::SendStartRequest(shell, owner);
    service::SendStopRequest(shell, owner);
    const ShellCall expected[] = {
        {owner, "open", ".\\MorvantaServer.exe", " /install /silent", "", 1},
        {owner, "open", ".\\MorvantaServer.exe", " /uninstall /silent", "", 1},
        {owner, "", "cmd.exe", "/C net start _MorvantaServices", "", 0},
        {owner, "", "cmd.exe", "/C net stop _MorvantaServices", "", 0},
    };
    // Checking the count first keeps the indexed loop below from reading past the recorded calls.
    ASSERT_EQ(shell.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(shell.calls[i].owner, expected[i].owner) << i;
        EXPECT_EQ(shell.calls[i].verb, expected[i].verb) << i;
        EXPECT_EQ(shell.calls[i].file, expected[i].file) << i;
        EXPECT_EQ(shell.calls[i].parameters, expected[i].parameters) << i;
        EXPECT_EQ(shell.calls[i].folder, expected[i].folder) << i;
        EXPECT_EQ(shell.calls[i].show, expected[i].show) << i;
    }
}

// The target must equal either the entry's whole executable name or the part after its last '\' or
// '/', with ASCII case folding. There is no trimming and no prefix or suffix match. A trailing
// separator leaves an empty file-name part, so nothing matches. The result is 1 when a process was
// ended and 0 otherwise.
TEST(ServiceCommands, KillProcessByExeNameMatching) {
    const struct {
        const char* exeName;
        bool ended;
    } cases[] = {
        {"MorvantaServer.exe", true},
        {"morvantaserver.exe", true},
        {"MORVANTASERVER.EXE", true},
        {"C:\\srv\\MorvantaServer.exe", true},     // file-name part
        {"C:/srv/morvantaSERVER.exe", true},
        {"MorvantaServer.exe ", false},
        {"MorvantaServer.ex", false},
        {"xMorvantaServer.exe", false},
        {"MorvantaServer.exe\\", false},
        {"notepad.exe", false},
        {"", false},
    };
    for (const auto& c : cases) {
        FakeProcesses processes;
        processes.processes = {AtServerPath(100, c.exeName)};
        const int result = service::KillProcessByExeName(processes, "MorvantaServer.exe", kServerPaths);
        EXPECT_EQ(processes.terminated.size(), c.ended ? 1u : 0u) << c.exeName;
        EXPECT_EQ(result, c.ended ? 1 : 0) << c.exeName;
    }
}

// The true cases show that ASCII letters still fold when they sit next to unfolded non-ASCII
// bytes.
TEST(ServiceCommands, KillProcessByExeNameFoldsAsciiOnly) {
    // Non-ASCII letters keep their case: Ä and ä, Σ and σ, Ｍ and ｍ differ.
    const struct {
        const char* target;
        const char* exeName;
        bool ended;
    } cases[] = {
        {"Äpfel.exe", "äpfel.exe", false},
        {"Äpfel.exe", "ÄPFEL.EXE", true},
        {"Σerver.exe", "σerver.exe", false},
        {"Ｍorvanta.exe", "ｍorvanta.exe", false},
        {"服务.exe", "服务.EXE", true},
        {"name with blank.exe", "NAME WITH BLANK.EXE", true},
    };
    for (const auto& c : cases) {
        FakeProcesses processes;
        processes.processes = {AtServerPath(7, c.exeName)};
        service::KillProcessByExeName(processes, c.target, kServerPaths);
        EXPECT_EQ(processes.terminated.size(), c.ended ? 1u : 0u) << c.target << " vs " << c.exeName;
    }
}

// The target is not reduced to its own file-name part. Entry 2's name "MorvantaServer.exe" never
// equals the target, which contains a folder. Entry 1 matches only through its whole name.
TEST(ServiceCommands, KillProcessByExeNameWholeNameWhenTheTargetHasAFolder) {
    // The whole executable name is tried after the file-name part.
    FakeProcesses processes;
    processes.processes = {AtServerPath(1, "C:\\srv\\MorvantaServer.exe"), AtServerPath(2, "MorvantaServer.exe")};
    service::KillProcessByExeName(processes, "c:\\SRV\\morvantaserver.exe", kServerPaths);
    EXPECT_EQ(processes.terminated, (std::vector<uint32_t>{1}));
}

// Both matching processes are ended in list order, each with exit code 0. The function returns the
// result of the last termination call, not a count or a combined success: with results {1, 0} it
// returns 0.
TEST(ServiceCommands, KillProcessByExeNameResultIsTheLastCall) {
    const struct {
        std::vector<int> results;
        int expected;
    } cases[] = {
        {{1, 0}, 0},
        {{0, 1}, 1},
        {{0, 0}, 0},
        {{1, 1}, 1},
    };
    for (const auto& c : cases) {
        FakeProcesses processes;
        processes.processes = {AtServerPath(10, "MorvantaServer.exe"), AtServerPath(11, "explorer.exe"),
                               AtServerPath(12, "morvantaserver.exe"), AtServerPath(13, "cmd.exe")};
        processes.results = c.results;
        EXPECT_EQ(service::KillProcessByExeName(processes, "MorvantaServer.exe", kServerPaths), c.expected);
        EXPECT_EQ(processes.terminated, (std::vector<uint32_t>{10, 12}));
        EXPECT_EQ(processes.exitCodes, (std::vector<uint32_t>{0, 0}));
    }
}

// Without a matching name nothing is terminated and the result is 0. An empty process list gives 0
// as well.
TEST(ServiceCommands, KillProcessByExeNameWithoutMatchesOrSnapshot) {
    FakeProcesses none;
    none.processes = {AtServerPath(1, "a.exe"), AtServerPath(2, "b.exe")};
    EXPECT_EQ(service::KillProcessByExeName(none, "MorvantaServer.exe", kServerPaths), 0);
    EXPECT_TRUE(none.terminated.empty());

    FakeProcesses empty;
    EXPECT_EQ(service::KillProcessByExeName(empty, "MorvantaServer.exe", kServerPaths), 0);
}

// '/' and '\' count as the same separator, but the rest of the path must match in full. A
// subfolder, another drive or a trailing blank leaves the process running.
TEST(ServiceCommands, OnlyProcessesRunningFromAServerPathAreEnded) {
    const struct {
        const char* imagePath;
        bool ended;
    } cases[] = {
        {"C:\\srv\\MorvantaServer.exe", true},
        {"c:\\SRV\\morvantaserver.EXE", true},  // paths compare without regard to letter case
        {"C:/srv/MorvantaServer.exe", true},
        {"C:\\other\\MorvantaServer.exe", false},  // another installation
        {"C:\\srv\\sub\\MorvantaServer.exe", false},
        {"C:\\srv\\MorvantaServer.exe ", false},
        {"D:\\srv\\MorvantaServer.exe", false},
        {"", false},  // a process whose path cannot be read is not known to be ours
    };
    for (const auto& c : cases) {
        FakeProcesses processes;
        processes.processes = {{5, "MorvantaServer.exe", c.imagePath}};
        service::KillProcessByExeName(processes, "MorvantaServer.exe", kServerPaths);
        EXPECT_EQ(processes.terminated.size(), c.ended ? 1u : 0u) << c.imagePath;
    }
}

// Leading blanks are skipped. A quoted path runs to the closing quote, or to the end when that
// quote is missing. An unquoted path runs through ".exe" in any letter case when a blank or the
// end follows, so the blank in "Program Files" is kept and ".exe.d" does not cut. Without such an
// ending, the blank before "-s" ends the path.
TEST(ServiceCommands, TheServiceExecutableFromTheRecordedCommandLine) {
    const struct {
        const char* binaryPath;
        const char* exe;
    } cases[] = {
        {"\"C:\\Program Files\\Morvanta\\MorvantaServer.exe\"", "C:\\Program Files\\Morvanta\\MorvantaServer.exe"},
        {"\"C:\\srv\\MorvantaServer.exe\" /service -x", "C:\\srv\\MorvantaServer.exe"},
        {"C:\\srv\\MorvantaServer.exe", "C:\\srv\\MorvantaServer.exe"},
        {"C:\\srv\\MorvantaServer.exe /service", "C:\\srv\\MorvantaServer.exe"},
        {"C:\\Program Files\\M\\MorvantaServer.EXE -s", "C:\\Program Files\\M\\MorvantaServer.EXE"},
        {"C:\\a.exe.d\\MorvantaServer.exe", "C:\\a.exe.d\\MorvantaServer.exe"},
        {"C:\\srv\\server -s", "C:\\srv\\server"},
        {"  \"C:\\srv\\MorvantaServer.exe", "C:\\srv\\MorvantaServer.exe"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(service::ServiceExecutablePath(c.binaryPath), c.exe) << c.binaryPath;
}

// The service's executable comes first, then the executable in the given folder. A backslash is
// added only when the folder does not already end with one. An empty recorded command line leaves
// only the current-folder path.
TEST(ServiceCommands, ServerPathsAreTheServicesExecutableAndTheOneInTheCurrentFolder) {
    testing_support::ScriptedServiceManager scm;
    scm.binaryPath = "\"D:\\svc\\MorvantaServer.exe\" /service";
    EXPECT_EQ(service::ServerExecutablePaths(scm, "C:\\tool"),
              (std::vector<std::string>{"D:\\svc\\MorvantaServer.exe", "C:\\tool\\MorvantaServer.exe"}));
    EXPECT_EQ(service::ServerExecutablePaths(scm, "C:\\"),
              (std::vector<std::string>{"D:\\svc\\MorvantaServer.exe", "C:\\MorvantaServer.exe"}));
    scm.binaryPath.clear();  // not installed
    EXPECT_EQ(service::ServerExecutablePaths(scm, "C:\\tool"),
              (std::vector<std::string>{"C:\\tool\\MorvantaServer.exe"}));
}

// The server paths from the service manager and the current folder limit which name matches are
// ended. Process 3 runs from another folder, 4 has another name, and 5 sits in a subfolder. The
// result is that of the last termination.
TEST(ServiceCommands, StopEndsThisServicesServerAndLeavesDecoys) {
    testing_support::ScriptedServiceManager scm;
    scm.binaryPath = "\"D:\\svc\\MorvantaServer.exe\"";
    FakeProcesses processes;
    processes.processes = {
        {1, "MorvantaServer.exe", "D:\\svc\\MorvantaServer.exe"},      // the service's server
        {2, "MorvantaServer.exe", "C:\\tool\\MorvantaServer.exe"},     // started from the current folder
        {3, "MorvantaServer.exe", "E:\\other\\MorvantaServer.exe"},    // another installation
        {4, "MorvantaServer2.exe", "C:\\tool\\MorvantaServer2.exe"},   // a similar name
        {5, "MorvantaServer.exe", "C:\\tool\\copy\\MorvantaServer.exe"},
    };
    EXPECT_EQ(service::KillServerProcesses(processes, scm, "C:\\tool"), 1);
    EXPECT_EQ(processes.terminated, (std::vector<uint32_t>{1, 2}));
}
