// A timer without a window of its own. Enabling an enabled timer changes nothing; setting the interval
// of an enabled timer restarts it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

namespace ui {

class Timer {
public:
    Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t v) { tag_ = v; }
    std::function<void(Timer& sender)> OnTimer;
    void Fire();  // runs OnTimer as a tick does (tests use it)

private:
    unsigned interval_ = 1000;
    bool enabled_ = true;
    intptr_t tag_ = 0;
    UINT_PTR id_ = 0;
    void Arm();
    void Disarm();
    friend class Application;
};

}  // namespace ui
