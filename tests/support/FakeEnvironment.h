// The fakes of every outside effect together, for in-process tests of the forms: the portable ones
// of core/support/Fakes.h and the HTTP client.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/MainForm.h"
#include "core/support/Fakes.h"
#include "serverapi/HttpClient.h"

namespace testing_support {

class FakeHttp : public serverapi::HttpClient {
public:
    std::vector<std::string> urls;
    std::map<std::string, std::string> answers;  // by URL; others answer ""
    std::string Get(const std::string& url) override;
};

// All fakes together, and an Environment pointing at them.
struct FakeEnvironment {
    ScriptedServiceManager serviceManager;
    RecordingShell shell;
    FakeProcesses processes;
    FakeHttp http;
    FakeSleeper sleeper;
    forms::Environment Make(const std::string& toolFolder);
};

}  // namespace testing_support
