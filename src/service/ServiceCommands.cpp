// The service commands' outside calls and ending server processes by executable name.
#include "service/ServiceCommands.h"

namespace service {

void RunInstaller(platform::Shell& shell, void* owner) {
    shell.Execute(owner, "open", std::string(kServerExe), std::string(kInstallParameters), "", kSwShowNormal);
}

void RunUninstaller(platform::Shell& shell, void* owner) {
    shell.Execute(owner, "open", std::string(kServerExe), std::string(kUninstallParameters), "", kSwShowNormal);
}

void SendStartRequest(platform::Shell& shell, void* owner) {
    shell.Execute(owner, "", std::string(kCmdExe), std::string(kNetStartParameters), "", kSwHide);
}

void SendStopRequest(platform::Shell& shell, void* owner) {
    shell.Execute(owner, "", std::string(kCmdExe), std::string(kNetStopParameters), "", kSwHide);
}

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

int KillProcessByExeName(platform::Processes& processes, std::string_view name) {
    const std::string key = ExeNameKey(name);
    int result = 0;
    for (const platform::ProcessEntry& entry : processes.Snapshot()) {
        if (ExeNameKey(FileNamePart(entry.exeName)) == key || ExeNameKey(entry.exeName) == key) {
            result = processes.Terminate(entry.pid, 0);
        }
    }
    return result;
}

}  // namespace service
