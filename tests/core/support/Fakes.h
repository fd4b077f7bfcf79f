// Recording fakes of the seams, portable: the core tests use them natively and the Windows tests
// through FakeEnvironment.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Seams.h"

namespace testing_support {

// Answers from a script, one answer per query; once the script is used up, `state` answers.
class ScriptedServiceManager : public platform::ServiceManager {
public:
    std::deque<uint32_t> answers;
    uint32_t state = 0;
    std::string binaryPath;          // what the service manager records for the service
    std::vector<std::string> asked;  // "machine|service" of every state query
    int queries = 0;

    ScriptedServiceManager() = default;
    explicit ScriptedServiceManager(std::deque<uint32_t> script) : answers(std::move(script)) {}

    uint32_t QueryState(const std::string& machine, const std::string& service) override {
        ++queries;
        asked.push_back(machine + "|" + service);
        if (answers.empty()) return state;
        const uint32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string QueryBinaryPath(const std::string&, const std::string&) override { return binaryPath; }
};

struct ShellCall {
    void* owner;
    std::string verb, file, parameters, folder;
    int show;
};

class RecordingShell : public platform::Shell {
public:
    std::vector<ShellCall> calls;
    std::function<void(const ShellCall&)> onExecute;  // e.g. let "net start" change the fake service

    intptr_t Execute(void* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                     const std::string& folder, int show) override {
        calls.push_back({owner, verb, file, parameters, folder, show});
        if (onExecute) onExecute(calls.back());
        return 42;
    }
};

// A process list; a terminated process leaves it.
class FakeProcesses : public platform::Processes {
public:
    std::vector<platform::ProcessEntry> processes;
    std::vector<uint32_t> terminated;
    std::vector<uint32_t> exitCodes;
    std::vector<int> results;  // scripted results of the termination calls, in order; else 1 when listed

    std::vector<platform::ProcessEntry> Snapshot() override { return processes; }
    int Terminate(uint32_t pid, uint32_t exitCode) override {
        terminated.push_back(pid);
        exitCodes.push_back(exitCode);
        auto it = std::find_if(processes.begin(), processes.end(), [&](auto& p) { return p.pid == pid; });
        const bool listed = it != processes.end();
        if (listed) processes.erase(it);
        const size_t call = terminated.size() - 1;
        return call < results.size() ? results[call] : (listed ? 1 : 0);
    }
};

class FakeSleeper : public platform::Sleeper {
public:
    std::vector<unsigned> sleeps;
    std::function<void()> onSleep;
    void Sleep(unsigned milliseconds) override {
        sleeps.push_back(milliseconds);
        if (onSleep) onSleep();
    }
};

}  // namespace testing_support
