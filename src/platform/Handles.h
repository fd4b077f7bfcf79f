// Owning wrappers of Win32 handles: one template, the closing call as its parameter. Not copyable;
// a handle that is null or INVALID_HANDLE_VALUE is held as null and never closed.
#pragma once
#include <windows.h>

namespace platform {

template <class H, auto Close>
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(H h) { Reset(h); }
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    H Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(H h = nullptr) {
        if (h_) Close(h_);
        h_ = h == reinterpret_cast<H>(INVALID_HANDLE_VALUE) ? nullptr : h;
    }

private:
    H h_ = nullptr;
};

using KernelHandle = ScopedHandle<HANDLE, &CloseHandle>;
using FindHandle = ScopedHandle<HANDLE, &FindClose>;
using ServiceHandle = ScopedHandle<SC_HANDLE, &CloseServiceHandle>;

}  // namespace platform
