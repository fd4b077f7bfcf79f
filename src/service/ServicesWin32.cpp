// The production seams of the service layer: the Service Control Manager, the shell, the process list
// with termination, and sleeping.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winsvc.h>

#include <cwchar>

#include "platform/Text.h"
#include "service/Win32Services.h"
#include "platform/Handles.h"

namespace service {

namespace {

// An empty string becomes null so the API applies its default: the local machine for
// OpenSCManagerW, and the default verb, no parameters or the current folder for ShellExecuteW.
const wchar_t* OrNull(const std::wstring& s) {
    return s.empty() ? nullptr : s.c_str();
}

}  // namespace

// Every failing step returns 0, which callers read as "not installed". The service handle is
// declared after the manager handle, so it is closed first when the function returns.
uint32_t Win32ServiceManager::QueryState(const std::string& machine, const std::string& service) {
    const std::wstring machineW = platform::Widen(machine);
    platform::ServiceHandle manager(OpenSCManagerW(OrNull(machineW), nullptr, SC_MANAGER_CONNECT));
    if (!manager) return 0;
    platform::ServiceHandle handle(OpenServiceW(manager.Get(), platform::Widen(service).c_str(), SERVICE_QUERY_STATUS));
    if (!handle) return 0;
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(handle.Get(), &status)) return 0;
    return status.dwCurrentState;
}

intptr_t Win32Shell::Execute(void* owner, const std::string& verb, const std::string& file,
                             const std::string& parameters, const std::string& folder, int show) {
    const std::wstring verbW = platform::Widen(verb);
    const std::wstring fileW = platform::Widen(file);
    const std::wstring parametersW = platform::Widen(parameters);
    const std::wstring folderW = platform::Widen(folder);
    HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), OrNull(verbW), fileW.c_str(), OrNull(parametersW),
                                     OrNull(folderW), show);
    // The HINSTANCE is passed through as a number. By ShellExecute's convention, values above 32
    // mean success.
    return reinterpret_cast<intptr_t>(result);
}

std::vector<platform::ProcessEntry> Win32Processes::Snapshot() {
    std::vector<platform::ProcessEntry> entries;
    platform::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // A failed snapshot gives an empty list, so no process matches and nothing is terminated.
    if (!snapshot) return entries;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set first.
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snapshot.Get(), &entry); ok; ok = Process32NextW(snapshot.Get(), &entry)) {
        // wcsnlen keeps the name within the fixed MAX_PATH buffer even without a terminating zero.
        const size_t length = wcsnlen(entry.szExeFile, MAX_PATH);
        entries.push_back({entry.th32ProcessID, platform::Narrow(std::wstring_view(entry.szExeFile, length))});
    }
    return entries;
}

int Win32Processes::Terminate(uint32_t pid, uint32_t exitCode) {
    platform::KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    // A process that cannot be opened for termination (access denied, already gone) gives 0, the
    // same as a failed TerminateProcess.
    if (!process) return 0;
    return TerminateProcess(process.Get(), exitCode);
}

void Win32Sleeper::Sleep(unsigned milliseconds) {
    ::Sleep(milliseconds);
}

// The statics are built on the first call and live for the rest of the process, so the references
// that Services holds stay valid.
Services& Win32Services() {
    static Win32ServiceManager serviceManager;
    static Win32Shell shell;
    static Win32Processes processes;
    static Win32Sleeper sleeper;
    static Services services{serviceManager, shell, processes, sleeper};
    return services;
}

}  // namespace service
