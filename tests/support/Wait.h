// Waiting for a condition with a deadline: poll often, never sleep a fixed time and hope.
#pragma once
#include <chrono>
#include <optional>
#include <thread>

namespace testing_support {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDefaultTimeout = 10s;
constexpr std::chrono::milliseconds kPollInterval = 20ms;

// A value counts as found when it is true, or, for texts and containers, when it is not empty.
template <class T>
bool Found(const T& value) {
    if constexpr (requires { value.empty(); }) {
        return !value.empty();
    } else {
        return static_cast<bool>(value);
    }
}

// Calls condition() until it returns a found value (see Found) or the timeout passes. Returns the
// last value, so a pointer, handle or text found can be used at once:
// `HWND w = WaitFor([&] { return FindX(); });`. The condition is called at least once, and once
// more at the deadline.
template <class Condition>
auto WaitFor(Condition condition, std::chrono::milliseconds timeout = kDefaultTimeout,
             std::chrono::milliseconds poll = kPollInterval) -> decltype(condition()) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto value = condition();
        if (Found(value)) return value;
        if (std::chrono::steady_clock::now() >= deadline) return value;
        std::this_thread::sleep_for(poll);
    }
}

// True when condition() became true within the timeout.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kDefaultTimeout,
               std::chrono::milliseconds poll = kPollInterval) {
    return static_cast<bool>(WaitFor([&] { return static_cast<bool>(condition()); }, timeout, poll));
}

}  // namespace testing_support
