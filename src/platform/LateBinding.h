// System libraries the tool needs only for some actions (HTTP, the shell, the folder browser), bound
// on their first use so that a start maps only the libraries every start needs. Windows only.
#pragma once
#include <windows.h>

namespace platform {

// The system library (from the system folder only), loaded on the first call and kept for the life
// of the process; null when it cannot be loaded.
HMODULE LateModule(const wchar_t* dll);

// A function of a system library by name, F being its type (decltype of the declaration, which
// names the function without importing it); null when the library or the function is missing.
template <class F>
F* LateFunction(const wchar_t* dll, const char* name) {
    HMODULE module = LateModule(dll);
    if (!module) return nullptr;
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace platform
