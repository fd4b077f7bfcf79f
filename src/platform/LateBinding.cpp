// Loads the system libraries of LateBinding.h from the system folder, never from the tool's own.
#include "platform/LateBinding.h"

#include <string>

namespace platform {

HMODULE LateModule(const wchar_t* dll) {
    // Already mapped (by this or by another library): no search at all.
    if (HMODULE loaded = GetModuleHandleW(dll)) return loaded;
    wchar_t system[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    std::wstring path(system, n);
    path += L'\\';
    path += dll;
    return LoadLibraryW(path.c_str());
}

}  // namespace platform
