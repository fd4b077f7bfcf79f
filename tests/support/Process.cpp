// Starting and ending the processes of a test.
#include "support/Process.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>

#include "platform/Text.h"

namespace testing_support {

using platform::Narrow;
using platform::Widen;

// Only closes the handle; a process that is still running keeps running after the object is
// destroyed.
Process::~Process() {
    if (handle_) CloseHandle(handle_);
}

// A wait with zero timeout only polls: WAIT_TIMEOUT means the handle is not yet signalled, while a
// failed wait, for example on a null handle, reads as not running.
bool Process::Running() const { return WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

// False both when the timeout passes and when the wait itself fails.
bool Process::WaitExit(std::chrono::milliseconds timeout) const {
    return WaitForSingleObject(handle_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

DWORD Process::ExitCode() const {
    // Preset, so a failed GetExitCodeProcess reports the still-running value instead of an
    // uninitialised one.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::Kill() {
    if (!Running()) return;
    TerminateProcess(handle_, 1);
    // Waits up to 10 s so that callers see the process gone, with its files and handles released,
    // once Kill returns.
    WaitForSingleObject(handle_, 10000);
}

Process& ProcessSet::Start(const std::string& exe, const std::string& arguments, const std::string& currentFolder) {
    // The exe is quoted so that a path with blanks stays one token, and arguments follow as given:
    // exe "C:\a b\x.exe" with " /q" gives "\"C:\a b\x.exe\" /q".
    std::wstring commandLine = L"\"" + Widen(exe) + L"\"" + Widen(arguments);
    std::wstring folder = Widen(currentFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // Passing exe as the application name means no search path is tried, and CreateProcessW may
    // write to the command-line buffer, hence data() of a local copy.
    if (!CreateProcessW(Widen(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        throw std::runtime_error("cannot start " + exe + ", error " + std::to_string(GetLastError()));
    }
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(info.hThread);
    // Each Process lives behind a unique_ptr, so the returned reference stays valid when later
    // Start calls make the vector reallocate.
    processes_.push_back(std::make_unique<Process>(info.hProcess, info.dwProcessId));
    return *processes_.back();
}

int ProcessSet::Run(const std::string& exe, const std::string& arguments, const std::string& currentFolder,
                    std::chrono::milliseconds timeout) {
    Process& process = Start(exe, arguments, currentFolder);
    // On timeout the process is ended so that it does not outlive the call, and -1 tells timeout
    // apart from a real exit code.
    if (!process.WaitExit(timeout)) {
        process.Kill();
        return -1;
    }
    return static_cast<int>(process.ExitCode());
}

void ProcessSet::KillAll() {
    for (auto& process : processes_) process->Kill();
    // Clearing destroys every Process, which closes its handle.
    processes_.clear();
}

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

struct Entry {
    DWORD pid;
    std::wstring exeName;
};

std::vector<Entry> Snapshot() {
    std::vector<Entry> entries;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // A failed snapshot gives an empty list, so the callers find and kill nothing.
    if (snapshot == INVALID_HANDLE_VALUE) return entries;
    PROCESSENTRY32W entry{};
    // Process32FirstW requires dwSize to be set before the first call.
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
        entries.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    CloseHandle(snapshot);
    return entries;
}

std::wstring ImagePath(HANDLE process) {
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = MAX_PATH * 4;
    // size goes in as the buffer capacity and comes back as the number of characters written,
    // without the terminator.
    if (!QueryFullProcessImageNameW(process, 0, buffer, &size)) return {};
    return std::wstring(buffer, size);
}

}  // namespace

std::vector<DWORD> FindProcessesByName(const std::string& exeName) {
    std::wstring wanted = Lower(Widen(exeName));
    std::vector<DWORD> pids;
    for (const auto& entry : Snapshot()) {
        std::wstring name = entry.exeName;
        // npos + 1 wraps to 0, so a bare "app.exe" stays whole, while "C:\x\App.EXE" becomes
        // "App.EXE" and then, lowered, "app.exe".
        name = name.substr(name.find_last_of(L"\\/") + 1);
        if (Lower(name) == wanted) pids.push_back(entry.pid);
    }
    return pids;
}

int KillProcessesIn(const std::string& folder) {
    std::wstring prefix = Lower(Widen(folder));
    while (!prefix.empty() && prefix.back() == L'\\') prefix.pop_back();
    // Trailing backslashes are trimmed and exactly one is appended, so "C:\Tools\" and "C:\Tools"
    // both become "c:\tools\", and "c:\tools2\a.exe" does not match.
    prefix += L'\\';
    int killed = 0;
    DWORD self = GetCurrentProcessId();
    for (const auto& entry : Snapshot()) {
        // Skips the test process itself, which may lie in the folder.
        if (entry.pid == self) continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.pid);
        // Processes that cannot be opened with these rights are skipped.
        if (!process) continue;
        std::wstring image = Lower(ImagePath(process));
        // Case-insensitive prefix test, since both sides are lowered; only successful terminations
        // are counted.
        if (image.rfind(prefix, 0) == 0 && TerminateProcess(process, 1)) {
            WaitForSingleObject(process, 10000);
            ++killed;
        }
        CloseHandle(process);
    }
    return killed;
}

}  // namespace testing_support
