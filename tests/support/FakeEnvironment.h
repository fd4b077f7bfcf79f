// Recording fakes of the outside effects, for in-process tests of the forms.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/MainForm.h"
#include "platform/Seams.h"

namespace testing_support {

class FakeServiceManager : public platform::ServiceManager {
public:
    uint32_t state = 0;  // what every query answers
    int queries = 0;
    uint32_t QueryState(const std::string& machine, const std::string& service) override;
};

struct ShellCall {
    void* owner;
    std::string verb, file, parameters, folder;
    int show;
};

class FakeShell : public platform::Shell {
public:
    std::vector<ShellCall> calls;
    std::function<void(const ShellCall&)> onExecute;  // e.g. let "net start" change the fake service
    intptr_t Execute(void* owner, const std::string& verb, const std::string& file,
                     const std::string& parameters, const std::string& folder, int show) override;
};

class FakeProcesses : public platform::Processes {
public:
    std::vector<platform::ProcessEntry> processes;
    std::vector<uint32_t> terminated;
    std::vector<platform::ProcessEntry> Snapshot() override;
    int Terminate(uint32_t pid, uint32_t exitCode) override;  // removes it from `processes`
};

class FakeHttp : public platform::HttpClient {
public:
    std::vector<std::string> urls;
    std::map<std::string, std::string> answers;  // by URL; others answer ""
    std::string Get(const std::string& url) override;
};

class FakeSleeper : public platform::Sleeper {
public:
    std::vector<unsigned> sleeps;
    std::function<void()> onSleep;
    void Sleep(unsigned milliseconds) override;
};

// All fakes together, and an Environment pointing at them.
struct FakeEnvironment {
    FakeServiceManager serviceManager;
    FakeShell shell;
    FakeProcesses processes;
    FakeHttp http;
    FakeSleeper sleeper;
    forms::Environment Make(const std::string& toolFolder);
};

}  // namespace testing_support
