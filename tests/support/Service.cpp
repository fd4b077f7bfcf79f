// The stand-in's service seen from a test: query, install, net start/stop, and a clean removal.
#include "support/Service.h"

#include <vector>

#include "platform/Handles.h"
#include "platform/Text.h"
#include "support/Files.h"
#include "support/Process.h"

namespace testing_support {

using platform::Narrow;
using platform::Widen;

namespace {

// Query rights are enough to tell whether the service exists; any failure, including access
// denied, reads as not installed.
bool Installed(const std::string& name) {
    platform::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return false;
    platform::ServiceHandle service(OpenServiceW(manager.Get(), Widen(name).c_str(), SERVICE_QUERY_STATUS));
    return static_cast<bool>(service);
}

// A failed query leaves the status zeroed, so the state reads 0 and the process id 0.
SERVICE_STATUS_PROCESS StatusOf(SC_HANDLE service) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof(status), &needed);
    return status;
}

}  // namespace

uint32_t ServiceState(const std::string& name) {
    platform::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return 0;
    platform::ServiceHandle service(OpenServiceW(manager.Get(), Widen(name).c_str(), SERVICE_QUERY_STATUS));
    if (!service) return 0;
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service.Get(), &status)) return 0;
    return status.dwCurrentState;
}

bool WaitServiceState(uint32_t state, std::chrono::milliseconds timeout, const std::string& name) {
    // Polls every kPollInterval; since ServiceState returns 0 when the service is missing, waiting
    // for 0 waits for its removal.
    return WaitUntil([&] { return ServiceState(name) == state; }, timeout);
}

std::string ServiceBinaryPath(const std::string& name) {
    platform::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return {};
    platform::ServiceHandle service(OpenServiceW(manager.Get(), Widen(name).c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return {};
    DWORD needed = 0;
    // The first call, without a buffer, only reports the size needed; it fails and sets needed.
    QueryServiceConfigW(service.Get(), nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service.Get(), config, needed, &needed) || !config->lpBinaryPathName) return {};
    return Narrow(config->lpBinaryPathName);
}

int RunNet(const std::string& verb, const std::string& name) {
    wchar_t system[MAX_PATH];
    // n is the length without the terminator, which is why the view takes exactly n characters.
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    std::string cmd = JoinPath(Narrow(std::wstring_view(system, n)), "cmd.exe");
    // Run already ends cmd on timeout and then returns -1; the ProcessSet going out of scope
    // covers any process it still holds.
    ProcessSet processes;
    // The output of net goes nowhere: it would land in the test log in the OEM code page.
    return processes.Run(cmd, " /C net " + verb + " " + name + " >NUL 2>&1", {}, std::chrono::seconds(60));
}

bool InstallStandIn(const std::string& folder) {
    ProcessSet processes;
    // The installer's exit code is not used; only whether the service exists afterwards counts.
    processes.Run(JoinPath(folder, kServerExe), " /install /silent", folder, std::chrono::seconds(30));
    return Installed(kServiceName);
}

bool UninstallStandIn(const std::string& folder) {
    ProcessSet processes;
    processes.Run(JoinPath(folder, kServerExe), " /uninstall /silent", folder, std::chrono::seconds(30));
    // The service can stay registered for a short while after the uninstaller exits, hence polling
    // for up to 10 s.
    return WaitUntil([] { return !Installed(kServiceName); }, std::chrono::seconds(10));
}

bool RemoveService(const std::string& name) {
    {
        // The inner scope closes the service and manager handles before the final wait, because a
        // service marked for deletion is only removed once the open handles to it are closed.
        platform::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        if (!manager) return false;
        platform::ServiceHandle service(OpenServiceW(manager.Get(), Widen(name).c_str(),
                                      SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
        // A missing service counts as success; any other open failure, such as missing rights,
        // returns false.
        if (!service) return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;

        // A stop is refused while the service is starting: let it reach RUNNING first.
        WaitUntil([&] { return StatusOf(service.Get()).dwCurrentState != SERVICE_START_PENDING; }, std::chrono::seconds(10));
        SERVICE_STATUS_PROCESS status = StatusOf(service.Get());
        // An already stopped service is deleted directly, without a stop request.
        if (status.dwCurrentState != SERVICE_STOPPED) {
            SERVICE_STATUS ignored{};
            ControlService(service.Get(), SERVICE_CONTROL_STOP, &ignored);
            bool stopped = WaitUntil([&] { return StatusOf(service.Get()).dwCurrentState == SERVICE_STOPPED; },
                                     std::chrono::seconds(15));
            // Only when the stop did not finish within 15 s and a process id is known is that
            // process ended; the id is the one read before the stop request.
            if (!stopped && status.dwProcessId != 0) {
                HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, status.dwProcessId);
                if (process) {
                    TerminateProcess(process, 1);
                    WaitForSingleObject(process, 10000);
                    CloseHandle(process);
                }
            }
        }
        // Its result is not checked; success is judged by the wait below.
        DeleteService(service.Get());
    }
    return WaitUntil([&] { return !Installed(name); }, std::chrono::seconds(15));
}

// Both constructor and destructor ignore the result of RemoveService.
ServiceGuard::ServiceGuard(std::string name) : name_(std::move(name)) { RemoveService(name_); }

ServiceGuard::~ServiceGuard() { RemoveService(name_); }

}  // namespace testing_support
