// The service _MorvantaServices as a test sees it: query, install through the stand-in, start and
// stop through `net`, and removal that leaves the Service Control Manager clean.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "support/Fixtures.h"
#include "support/Wait.h"

namespace testing_support {

// The service's current state (SERVICE_STOPPED 1 .. SERVICE_PAUSED 7); 0 when it is not installed
// or cannot be queried.
uint32_t ServiceState(const std::string& name = kServiceName);
bool WaitServiceState(uint32_t state, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                      const std::string& name = kServiceName);
// The binary path the service was registered with ("" when not installed).
std::string ServiceBinaryPath(const std::string& name = kServiceName);

// Runs "cmd.exe /C net <verb> _MorvantaServices" hidden and waits for cmd to end; returns its exit
// code. `net` returns before the service reaches RUNNING or STOPPED: wait for the state.
int RunNet(const std::string& verb, const std::string& name = kServiceName);

// Runs <folder>\MorvantaServer.exe " /install /silent" and waits for it; true when the service
// exists afterwards.
bool InstallStandIn(const std::string& folder);
// Runs <folder>\MorvantaServer.exe " /uninstall /silent" and waits for it; true when the service
// is gone afterwards (a running service is stopped first by the stand-in).
bool UninstallStandIn(const std::string& folder);

// Stops the service if it runs, waits for STOPPED, deletes it and waits until it is gone; ends a
// server process that does not stop. Safe when nothing is installed. True when it is gone.
bool RemoveService(const std::string& name = kServiceName);

// Removes a left-over service when created (an earlier run may have crashed) and again when
// destroyed, whatever the test did in between.
class ServiceGuard {
public:
    explicit ServiceGuard(std::string name = kServiceName);
    ~ServiceGuard();
    ServiceGuard(const ServiceGuard&) = delete;
    ServiceGuard& operator=(const ServiceGuard&) = delete;

private:
    std::string name_;
};

}  // namespace testing_support
