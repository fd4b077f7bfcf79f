// The outside effects of the tool, one small interface each: production implements them with Win32
// (Win32Seams.h beside this file; the HTTP client in serverapi/HttpClient.h), tests replace them with
// fakes. Text is UTF-8 throughout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The Service Control Manager: the raw state of a service (1..7), 0 when the manager or the service
// cannot be opened or the query fails. An empty machine name is the local machine.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;
    virtual uint32_t QueryState(const std::string& machine, const std::string& service) = 0;
    // The command line the manager records for the service (the executable's path, often quoted,
    // and any arguments); empty when the service or its configuration cannot be read.
    virtual std::string QueryBinaryPath(const std::string& machine, const std::string& service) = 0;
};

// ShellExecuteW. `owner` is a window handle (HWND) or null; verb may be empty (the default verb);
// `show` is an SW_* value. The result is ShellExecute's (> 32 on success); callers may ignore it.
class Shell {
public:
    virtual ~Shell() = default;
    virtual intptr_t Execute(void* owner, const std::string& verb, const std::string& file,
                             const std::string& parameters, const std::string& folder, int show) = 0;
};

struct ProcessEntry {
    uint32_t pid = 0;
    std::string exeName;    // as the process snapshot gives it (UTF-8)
    std::string imagePath;  // the executable's full path; empty when the process cannot be queried
};

// The process list and termination (Toolhelp, OpenProcess, TerminateProcess).
class Processes {
public:
    virtual ~Processes() = default;
    // Empty when the snapshot cannot be taken.
    virtual std::vector<ProcessEntry> Snapshot() = 0;
    // The result of TerminateProcess (non-zero on success); 0 when the process cannot be opened.
    virtual int Terminate(uint32_t pid, uint32_t exitCode) = 0;
};

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(unsigned milliseconds) = 0;
};

}  // namespace platform
