// Timers tick on the application's message-only timer window, so they outlive any form's window.
#include "ui/Timer.h"

#include "ui/Application.h"

namespace ui {

Timer::Timer() { Arm(); }

Timer::~Timer() { Disarm(); }

void Timer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Disarm();
    Arm();
}

void Timer::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    if (v) Arm();
    else Disarm();
}

void Timer::Fire() {
    if (OnTimer) OnTimer(*this);
}

void Timer::Arm() {
    if (!enabled_ || interval_ == 0) return;
    id_ = reinterpret_cast<UINT_PTR>(this);
    SetTimer(Application::Instance().TimerWindow(), id_, interval_, nullptr);
}

void Timer::Disarm() {
    if (!id_) return;
    KillTimer(Application::Instance().TimerWindow(), id_);
    id_ = 0;
}

}  // namespace ui
