// Counts the windows (top-level and child) of each process whose image name is given, from outside:
// Wine answers 0 to GetGuiResources, so the USER objects a process holds are counted this way.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

namespace {

std::map<DWORD, int> counts;

BOOL CALLBACK CountChild(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    ++counts[pid];
    return TRUE;
}

BOOL CALLBACK CountTop(HWND hwnd, LPARAM) {
    CountChild(hwnd, 0);
    EnumChildWindows(hwnd, CountChild, 0);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    EnumWindows(CountTop, 0);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (int i = 1; i < argc; ++i) {
        int total = 0;
        if (Process32FirstW(snapshot, &entry)) {
            do {
                if (_wcsicmp(entry.szExeFile, argv[i]) == 0) total += counts[entry.th32ProcessID];
            } while (Process32NextW(snapshot, &entry));
        }
        std::printf("%ls %d\n", argv[i], total);
    }
    CloseHandle(snapshot);
    return 0;
}
