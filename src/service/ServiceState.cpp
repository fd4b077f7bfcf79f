// The service's displayed state, its texts and control table, and the pure steps of the status timers.
#include "service/ServiceState.h"
#include "platform/Utf8.h"

#include <cstring>

namespace service {

std::string ListeningText(std::string_view portText) {
    std::string text(kListeningPrefix);
    text += portText;
    return text;
}

// Stopped falls out of the switch to the final return, so any value outside the three enumerators
// also gets the stopped text.
std::string StatusText(DisplayedState state, std::string_view portText) {
    switch (state) {
    case DisplayedState::NotInstalled: return std::string(kNotInstalledText);
    case DisplayedState::Listening: return ListeningText(portText);
    case DisplayedState::Stopped: break;
    }
    return std::string(kStoppedText);
}

std::string_view CloseCaption(DisplayedState state) {
    return state == DisplayedState::Listening ? kCloseCaptionListening : kCloseCaptionIdle;
}

uint32_t GetServiceState(platform::ServiceManager& scm, const std::string& machine, const std::string& serviceName) {
    return scm.QueryState(machine, serviceName);
}

bool IsServiceNotInstalled(platform::ServiceManager& scm, const std::string& machine, const std::string& serviceName) {
    // GetServiceState also gives 0 on any failure, so a service that exists but cannot be opened
    // or queried counts as not installed here.
    return GetServiceState(scm, machine, serviceName) == 0;
}

bool IsServiceRunning(platform::ServiceManager& scm, const std::string& machine, const std::string& serviceName) {
    // 4 is SERVICE_RUNNING in dwCurrentState; start-pending, stop-pending and paused all count as
    // not running.
    return GetServiceState(scm, machine, serviceName) == 4;
}

DisplayedState QueryDisplayedState(platform::ServiceManager& scm) {
    const std::string name(kServiceName);
    // The empty machine name means the local machine.
    if (IsServiceNotInstalled(scm, "", name)) return DisplayedState::NotInstalled;
    if (IsServiceRunning(scm, "", name)) return DisplayedState::Listening;
    return DisplayedState::Stopped;
}

// Listening moves the label 2 per tick and reverses at the edges. For example, tag 0 at left 129
// gives 131, which is past 130, so tag becomes -1 and the next tick gives 129. Tag -1 at left 11
// gives 9, which is below 10, so tag returns to 0. When not listening, the label goes back to left
// 8 and the direction is kept.
LabelStep StepStatusLabel(int left, intptr_t tag, bool isListening) {
    if (!isListening) return {8, tag};
    left += tag == 0 ? 2 : -2;
    if (left > 130) tag = -1;
    if (left < 10) tag = 0;
    return {left, tag};
}

AutoStartStep StepAutoStart(intptr_t count, bool switchOn, bool labelShowsStopped) {
    if (!switchOn) return {count, false};
    if (!labelShowsStopped) return {0, false};
    // Counts 0 to 4 step up. At 5 the count stays put, so every further stopped tick asks for the
    // start command again.
    if (count < kAutoStartCount) return {count + 1, false};
    return {count, true};
}

std::string RestartRequestText(const void* data, size_t cbData) {
    std::string text;
    if (data == nullptr) return text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes are read as little-endian UTF-16 units. For example, cbData 5 gives 2 units and
    // the fifth byte is dropped.
    const size_t units = cbData / 2;
    auto unitAt = [&](size_t i) {
        // The sender's buffer need not be aligned for char16_t.
        return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        if (u == 0) break;
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A
        // high surrogate in the last unit has no partner and falls through to U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::AppendUtf8(text, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        // This catches a lone low surrogate, or a high surrogate not followed by a low one.
        platform::AppendUtf8(text, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(u));
    }
    return text;
}

bool IsRestartCommand(std::string_view text) {
    return text == "00";
}

}  // namespace service
