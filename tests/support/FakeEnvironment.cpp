// The fake HTTP client and the environment that points the form at the fakes.
#include "support/FakeEnvironment.h"

namespace testing_support {

std::string FakeHttp::Get(const std::string& url) {
    urls.push_back(url);
    auto it = answers.find(url);
    return it == answers.end() ? std::string() : it->second;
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
