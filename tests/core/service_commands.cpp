// The service commands' shell calls and ending server processes by executable name.
#include <gtest/gtest.h>

#include <vector>

#include "service/ServiceCommands.h"

namespace {

class FakeProcesses : public platform::Processes {
public:
    std::vector<platform::ProcessEntry> entries;
    std::vector<int> results;  // one per Terminate call, in order; 1 when exhausted
    std::vector<uint32_t> terminated;
    std::vector<uint32_t> exitCodes;

    std::vector<platform::ProcessEntry> Snapshot() override { return entries; }
    int Terminate(uint32_t pid, uint32_t exitCode) override {
        terminated.push_back(pid);
        exitCodes.push_back(exitCode);
        const size_t call = terminated.size() - 1;
        return call < results.size() ? results[call] : 1;
    }
};

struct ShellCall {
    void* owner;
    std::string verb, file, parameters, folder;
    int show;
};

class RecordingShell : public platform::Shell {
public:
    std::vector<ShellCall> calls;
    intptr_t Execute(void* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                     const std::string& folder, int show) override {
        calls.push_back({owner, verb, file, parameters, folder, show});
        return 42;
    }
};

}  // namespace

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
        processes.entries = {{100, c.exeName}};
        const int result = service::KillProcessByExeName(processes, "MorvantaServer.exe");
        EXPECT_EQ(processes.terminated.size(), c.ended ? 1u : 0u) << c.exeName;
        EXPECT_EQ(result, c.ended ? 1 : 0) << c.exeName;
    }
}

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
        processes.entries = {{7, c.exeName}};
        service::KillProcessByExeName(processes, c.target);
        EXPECT_EQ(processes.terminated.size(), c.ended ? 1u : 0u) << c.target << " vs " << c.exeName;
    }
}

TEST(ServiceCommands, KillProcessByExeNameWholeNameWhenTheTargetHasAFolder) {
    // The whole executable name is tried after the file-name part.
    FakeProcesses processes;
    processes.entries = {{1, "C:\\srv\\MorvantaServer.exe"}, {2, "MorvantaServer.exe"}};
    service::KillProcessByExeName(processes, "c:\\SRV\\morvantaserver.exe");
    EXPECT_EQ(processes.terminated, (std::vector<uint32_t>{1}));
}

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
        processes.entries = {{10, "MorvantaServer.exe"}, {11, "explorer.exe"}, {12, "morvantaserver.exe"},
                             {13, "cmd.exe"}};
        processes.results = c.results;
        EXPECT_EQ(service::KillProcessByExeName(processes, "MorvantaServer.exe"), c.expected);
        EXPECT_EQ(processes.terminated, (std::vector<uint32_t>{10, 12}));
        EXPECT_EQ(processes.exitCodes, (std::vector<uint32_t>{0, 0}));
    }
}

TEST(ServiceCommands, KillProcessByExeNameWithoutMatchesOrSnapshot) {
    FakeProcesses none;
    none.entries = {{1, "a.exe"}, {2, "b.exe"}};
    EXPECT_EQ(service::KillProcessByExeName(none, "MorvantaServer.exe"), 0);
    EXPECT_TRUE(none.terminated.empty());

    FakeProcesses empty;
    EXPECT_EQ(service::KillProcessByExeName(empty, "MorvantaServer.exe"), 0);
}
