// The Win32 implementations of the seams in Seams.h (service manager, shell, processes, sleep), and
// the one set a process uses. Declared without <windows.h>; Windows only.
#pragma once
#include <memory>

#include "platform/Seams.h"

namespace platform {

// Keeps its connection to a machine's service manager between queries: opening one is a round of
// RPC (about 10 ms under Wine) and the state is asked every second. A connection the manager has
// dropped is opened again once.
class Win32ServiceManager final : public ServiceManager {
public:
    Win32ServiceManager();
    ~Win32ServiceManager() override;
    uint32_t QueryState(const std::string& machine, const std::string& service) override;
    std::string QueryBinaryPath(const std::string& machine, const std::string& service) override;

private:
    struct Connection;
    // The service opened through the kept connection (an SC_HANDLE to close), or null.
    void* OpenKeptService(const std::string& machine, const std::string& service, unsigned long access);
    std::unique_ptr<Connection> connection_;
};

class Win32Shell final : public Shell {
public:
    intptr_t Execute(void* owner, const std::string& verb, const std::string& file,
                     const std::string& parameters, const std::string& folder, int show) override;
};

class Win32Processes final : public Processes {
public:
    std::vector<ProcessEntry> Snapshot() override;
    int Terminate(uint32_t pid, uint32_t exitCode) override;
};

class Win32Sleeper final : public Sleeper {
public:
    void Sleep(unsigned milliseconds) override;
};

// The production implementations, one set per process (they hold no state). The HTTP client is
// not here: the companion server's client lives in serverapi.
struct Win32SeamSet {
    Win32ServiceManager& serviceManager;
    Shell& shell;
    Processes& processes;
    Sleeper& sleeper;
};
Win32SeamSet& Win32Seams();

}  // namespace platform
