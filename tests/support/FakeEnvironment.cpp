// Recording fakes of the outside effects.
#include "support/FakeEnvironment.h"

#include <algorithm>

namespace testing_support {

uint32_t FakeServiceManager::QueryState(const std::string&, const std::string&) {
    ++queries;
    return state;
}

intptr_t FakeShell::Execute(void* owner, const std::string& verb, const std::string& file,
                            const std::string& parameters, const std::string& folder, int show) {
    calls.push_back({owner, verb, file, parameters, folder, show});
    if (onExecute) onExecute(calls.back());
    return 42;
}

std::vector<platform::ProcessEntry> FakeProcesses::Snapshot() { return processes; }

int FakeProcesses::Terminate(uint32_t pid, uint32_t) {
    auto it = std::find_if(processes.begin(), processes.end(), [&](auto& p) { return p.pid == pid; });
    if (it == processes.end()) return 0;
    terminated.push_back(pid);
    processes.erase(it);
    return 1;
}

std::string FakeHttp::Get(const std::string& url) {
    urls.push_back(url);
    auto it = answers.find(url);
    return it == answers.end() ? std::string() : it->second;
}

void FakeSleeper::Sleep(unsigned milliseconds) {
    sleeps.push_back(milliseconds);
    if (onSleep) onSleep();
}

forms::Environment FakeEnvironment::Make(const std::string& toolFolder) {
    forms::Environment env;
    env.serviceManager = &serviceManager;
    env.shell = &shell;
    env.processes = &processes;
    env.http = &http;
    env.sleeper = &sleeper;
    env.toolFolder = toolFolder;
    return env;
}

}  // namespace testing_support
