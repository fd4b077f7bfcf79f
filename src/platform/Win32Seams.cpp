// The production seams: the Service Control Manager, the shell, the process list with termination
// and each process's image path, and sleeping.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winsvc.h>

#include <cwchar>
#include <vector>

#include "platform/Handles.h"
#include "platform/LateBinding.h"
#include "platform/Text.h"
#include "platform/Win32Seams.h"

namespace platform {

namespace {

// An empty string becomes a null pointer, so the Win32 call uses its default: the local machine
// for OpenSCManagerW, and the default verb or the current folder for ShellExecuteW.
const wchar_t* OrNull(const std::wstring& s) {
    return s.empty() ? nullptr : s.c_str();
}

// The full path of a process's executable; empty when the process cannot be queried.
std::string ImagePath(uint32_t pid) {
    // PROCESS_QUERY_LIMITED_INFORMATION is the least access QueryFullProcessImageNameW needs.
    // Processes this one may not open give an empty path.
    KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    // 32768 wide characters hold the longest extended-length path. On return, size holds the
    // characters written without the terminating null, which is why the string is then resized to
    // it.
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.Get(), 0, path.data(), &size)) return {};
    path.resize(size);
    return Narrow(path);
}

}  // namespace

// Remembers which machine the kept manager handle belongs to, so that Manager can tell whether the
// handle can be reused.
struct Win32ServiceManager::Connection {
    std::string machine;
    ServiceHandle manager;
    // The kept manager of `wanted`, opened when there is none or it was another machine's.
    SC_HANDLE Manager(const std::string& wanted) {
        // A failed open leaves the handle null but records the machine, so the next call tries
        // again. Asking for "" and then for another machine closes the first connection and opens
        // a second.
        if (!manager || machine != wanted) {
            manager.Reset(OpenSCManagerW(OrNull(Widen(wanted)), nullptr, SC_MANAGER_CONNECT));
            machine = wanted;
        }
        return manager.Get();
    }
};

Win32ServiceManager::Win32ServiceManager() : connection_(std::make_unique<Connection>()) {}

// Defaulted here because Connection is incomplete in the header, and the unique_ptr destructor
// needs the complete type.
Win32ServiceManager::~Win32ServiceManager() = default;

namespace {
// The manager's end of the connection is gone (its process restarted): worth one new connection.
bool ConnectionLost(DWORD error) {
    return error == ERROR_INVALID_HANDLE || error == RPC_S_SERVER_UNAVAILABLE || error == RPC_S_CALL_FAILED ||
           error == RPC_S_CALL_FAILED_DNE || error == RPC_S_INVALID_BINDING;
}
}  // namespace

// There are at most two tries. If OpenServiceW fails with a lost-connection error, the kept handle
// is dropped and the loop reconnects once. Any other error, a second loss, or a failed connect
// returns null. The caller owns a returned handle and must close it.
void* Win32ServiceManager::OpenKeptService(const std::string& machine, const std::string& service, unsigned long access) {
    const std::wstring name = Widen(service);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SC_HANDLE manager = connection_->Manager(machine);
        if (!manager) return nullptr;
        if (SC_HANDLE handle = OpenServiceW(manager, name.c_str(), access)) return handle;
        if (!ConnectionLost(GetLastError())) return nullptr;
        // Dropping the kept handle makes the next Manager call open a new connection, even for the
        // same machine.
        connection_->manager.Reset();
    }
    return nullptr;
}

std::string Win32ServiceManager::QueryBinaryPath(const std::string& machine, const std::string& service) {
    ServiceHandle handle(static_cast<SC_HANDLE>(OpenKeptService(machine, service, SERVICE_QUERY_CONFIG)));
    if (!handle) return {};
    DWORD needed = 0;
    // The first call passes no buffer and only learns the size needed. A zero size means the query
    // failed for another reason.
    QueryServiceConfigW(handle.Get(), nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<unsigned char> buffer(needed);
    // The buffer holds the structure followed by the strings it points into. Narrow copies the
    // path out before the buffer is freed.
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(handle.Get(), config, needed, &needed) || !config->lpBinaryPathName) return {};
    return Narrow(config->lpBinaryPathName);
}

// 0 means failure: no SERVICE_* state has that value, since SERVICE_STOPPED is 1.
uint32_t Win32ServiceManager::QueryState(const std::string& machine, const std::string& service) {
    ServiceHandle handle(static_cast<SC_HANDLE>(OpenKeptService(machine, service, SERVICE_QUERY_STATUS)));
    if (!handle) return 0;
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(handle.Get(), &status)) return 0;
    return status.dwCurrentState;
}

intptr_t Win32Shell::Execute(void* owner, const std::string& verb, const std::string& file,
                             const std::string& parameters, const std::string& folder, int show) {
    const std::wstring verbW = Widen(verb);
    const std::wstring fileW = Widen(file);
    const std::wstring parametersW = Widen(parameters);
    const std::wstring folderW = Widen(folder);
    // Resolved once, on the first call. If it is missing, the call reports ShellExecute's own code
    // for a missing DLL.
    static auto* const shellExecute = LateFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute) return SE_ERR_DLLNOTFOUND;
    HINSTANCE result = shellExecute(static_cast<HWND>(owner), OrNull(verbW), fileW.c_str(), OrNull(parametersW),
                                    OrNull(folderW), show);
    // ShellExecute's HINSTANCE is really an integer: above 32 means success, 32 or below is an
    // error code.
    return reinterpret_cast<intptr_t>(result);
}

std::vector<ProcessEntry> Win32Processes::Snapshot() {
    std::vector<ProcessEntry> entries;
    KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return entries;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set first.
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snapshot.Get(), &entry); ok; ok = Process32NextW(snapshot.Get(), &entry)) {
        // szExeFile is MAX_PATH characters, so the length is bounded even without a terminator.
        const size_t length = wcsnlen(entry.szExeFile, MAX_PATH);
        // Every listed process is opened once more to read its full image path.
        entries.push_back({entry.th32ProcessID, Narrow(std::wstring_view(entry.szExeFile, length)),
                           ImagePath(entry.th32ProcessID)});
    }
    return entries;
}

// Returns 0 when the process cannot be opened or ended, and TerminateProcess's nonzero BOOL on
// success.
int Win32Processes::Terminate(uint32_t pid, uint32_t exitCode) {
    KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    if (!process) return 0;
    return TerminateProcess(process.Get(), exitCode);
}

void Win32Sleeper::Sleep(unsigned milliseconds) {
    ::Sleep(milliseconds);
}

// The function-local statics are built on the first call and live until exit, so the references in
// the set stay valid.
Win32SeamSet& Win32Seams() {
    static Win32ServiceManager serviceManager;
    static Win32Shell shell;
    static Win32Processes processes;
    static Win32Sleeper sleeper;
    static Win32SeamSet seams{serviceManager, shell, processes, sleeper};
    return seams;
}

}  // namespace platform
