// Starting programs under test and ending them again, also when a test fails.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/Wait.h"

namespace testing_support {

// A process started by a test. Owns its handles; Kill() ends it. Destroying the object does NOT end
// the process; ProcessSet does that.
class Process {
public:
    Process(HANDLE process, DWORD pid) : handle_(process), pid_(pid) {}
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return handle_; }
    bool Running() const;
    // True when the process ended within the timeout.
    bool WaitExit(std::chrono::milliseconds timeout = kDefaultTimeout) const;
    // The exit code once ended; STILL_ACTIVE (259) while running.
    DWORD ExitCode() const;
    // Ends the process (exit code 1) and waits for it; nothing when it has ended already.
    void Kill();

private:
    HANDLE handle_;
    DWORD pid_;
};

// Every process a test started; the destructor (and KillAll) ends the ones still running.
class ProcessSet {
public:
    ProcessSet() = default;
    ~ProcessSet() { KillAll(); }
    ProcessSet(const ProcessSet&) = delete;
    ProcessSet& operator=(const ProcessSet&) = delete;

    // CreateProcessW of `exe` (a full Windows path) with the command line "<quoted exe><arguments>"
    // (arguments are appended as given, so a leading blank is the caller's) in `currentFolder`
    // (empty: the test's own). Throws std::runtime_error with GetLastError when it cannot start.
    Process& Start(const std::string& exe, const std::string& arguments = {},
                   const std::string& currentFolder = {});
    // Runs a program and waits for it to end; returns its exit code, or -1 when it did not end
    // within the timeout (it is then ended).
    int Run(const std::string& exe, const std::string& arguments = {},
            const std::string& currentFolder = {},
            std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void KillAll();

private:
    std::vector<std::unique_ptr<Process>> processes_;
};

// Process ids of every process whose executable's bare name equals `exeName` (case ignored).
std::vector<DWORD> FindProcessesByName(const std::string& exeName);
// Ends every process whose executable lies in `folder` or below it (programs the tool under test
// started through the shell, the stand-in server run as a service) and waits for them to end.
// Returns how many were ended.
int KillProcessesIn(const std::string& folder);

}  // namespace testing_support
