// The service commands' outside calls and ending the processes of this service's server.
#include "service/ServiceCommands.h"

#include <algorithm>

namespace service {

void RunInstaller(platform::Shell& shell, void* owner) {
    // The result of Execute is ignored, so a failed launch goes unreported here.
    shell.Execute(owner, "open", std::string(kServerExe), std::string(kInstallParameters), "", kSwShowNormal);
}

void RunUninstaller(platform::Shell& shell, void* owner) {
    shell.Execute(owner, "open", std::string(kServerExe), std::string(kUninstallParameters), "", kSwShowNormal);
}

void SendStartRequest(platform::Shell& shell, void* owner) {
    // The empty verb becomes null, the default verb. The command window is hidden, and the call
    // returns without waiting for the service to change state.
    shell.Execute(owner, "", std::string(kCmdExe), std::string(kNetStartParameters), "", kSwHide);
}

void SendStopRequest(platform::Shell& shell, void* owner) {
    shell.Execute(owner, "", std::string(kCmdExe), std::string(kNetStopParameters), "", kSwHide);
}

// Only ASCII letters are upper-cased, so names compare case-insensitively for ASCII alone; other
// bytes must match exactly.
std::string ExeNameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

std::string_view FileNamePart(std::string_view path) {
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// Folding case and turning '/' into '\' makes "c:/x/S.exe" and "C:\X\s.exe" give the same key.
std::string PathKey(std::string_view path) {
    std::string key = ExeNameKey(path);
    for (char& c : key) {
        if (c == '/') c = '\\';
    }
    return key;
}

// A quoted path gives the text up to the closing quote, or all of the rest if there is none. An
// unquoted path ends at the first ".EXE" (any case) that is followed by a space or the end. So
// "C:\Program Files\S.exe -x" keeps its inner space.
std::string ServiceExecutablePath(std::string_view binaryPath) {
    while (!binaryPath.empty() && binaryPath.front() == ' ') binaryPath.remove_prefix(1);
    if (!binaryPath.empty() && binaryPath.front() == '"') {
        binaryPath.remove_prefix(1);
        return std::string(binaryPath.substr(0, binaryPath.find('"')));
    }
    const std::string key = ExeNameKey(binaryPath);
    // Searching again from at + 1 skips a ".exe" inside the path, as in "a.exe.d\b.exe".
    for (size_t at = key.find(".EXE"); at != std::string::npos; at = key.find(".EXE", at + 1)) {
        const size_t end = at + 4;
        if (end == key.size() || key[end] == ' ') return std::string(binaryPath.substr(0, end));
    }
    // With no such ".EXE", the path ends at the first space.
    return std::string(binaryPath.substr(0, binaryPath.find(' ')));
}

std::vector<std::string> ServerExecutablePaths(platform::ServiceManager& serviceManager,
                                               std::string_view currentFolder) {
    std::vector<std::string> paths;
    // The machine name "" means the local service manager. An unreadable record gives an empty
    // path, which is skipped, leaving only the path in the current folder.
    const std::string recorded =
        ServiceExecutablePath(serviceManager.QueryBinaryPath("", std::string(kServiceNameOfServer)));
    if (!recorded.empty()) paths.push_back(recorded);
    std::string local(currentFolder);
    if (!local.empty() && local.back() != '\\' && local.back() != '/') local += '\\';
    paths.push_back(local + std::string(kServerImageName));
    return paths;
}

int KillProcessByExeName(platform::Processes& processes, std::string_view name,
                         const std::vector<std::string>& serverPaths) {
    const std::string key = ExeNameKey(name);
    std::vector<std::string> pathKeys;
    for (const std::string& path : serverPaths) pathKeys.push_back(PathKey(path));
    int result = 0;
    for (const platform::ProcessEntry& entry : processes.Snapshot()) {
        // A name matches either by its file-name part or by the whole entry, in ASCII
        // case-insensitive form.
        if (ExeNameKey(FileNamePart(entry.exeName)) != key && ExeNameKey(entry.exeName) != key) continue;
        // Another installation's server, or one started from elsewhere, is not this service's.
        const std::string imageKey = PathKey(entry.imagePath);
        // A process whose image path could not be read is never ended, even when its name matches.
        if (entry.imagePath.empty() || std::find(pathKeys.begin(), pathKeys.end(), imageKey) == pathKeys.end())
            continue;
        // Only the last Terminate result survives: earlier failures are overwritten, and the
        // result is 0 when nothing matched.
        result = processes.Terminate(entry.pid, 0);
    }
    return result;
}

int KillServerProcesses(platform::Processes& processes, platform::ServiceManager& serviceManager,
                        std::string_view currentFolder) {
    return KillProcessByExeName(processes, kServerImageName, ServerExecutablePaths(serviceManager, currentFolder));
}

}  // namespace service
