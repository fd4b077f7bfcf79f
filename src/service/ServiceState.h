// The service's displayed state: the three status texts, the control table, the status-label movement,
// the stopped-service watchdog's count and the restart request's text. Portable: no Win32 here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Seams.h"

namespace service {

inline constexpr std::string_view kServiceName = "_MorvantaServices";

// Status-label texts (U+FF0C full-width commas) and the close button's captions.
inline constexpr std::string_view kNotInstalledText = "服务未安装，请安装服务";
inline constexpr std::string_view kListeningPrefix = "服务正在监听... 端口:";
inline constexpr std::string_view kStoppedText = "服务已安装，但未启动";
inline constexpr std::string_view kCloseCaptionIdle = "             关闭 ✖";  // 13 blanks, U+2716
inline constexpr std::string_view kCloseCaptionListening = "服务后台运行 ✖";

enum class DisplayedState { NotInstalled, Listening, Stopped };

// The listening text for the port box's current text (built anew at every refresh and comparison).
std::string ListeningText(std::string_view portText);
// The caption of lblTips for a state; the port text matters only when listening.
std::string StatusText(DisplayedState state, std::string_view portText);
// The caption of btnClose for a state.
std::string_view CloseCaption(DisplayedState state);

// The raw state of `serviceName` on `machine` (empty: local), 0 on any failure.
uint32_t GetServiceState(platform::ServiceManager& scm, const std::string& machine, const std::string& serviceName);
bool IsServiceNotInstalled(platform::ServiceManager& scm, const std::string& machine, const std::string& serviceName);
bool IsServiceRunning(platform::ServiceManager& scm, const std::string& machine, const std::string& serviceName);
// The refresh's decision for _MorvantaServices on the local machine: not-installed test first, then a
// second, fresh query decides between listening and stopped (one query when not installed, two otherwise).
DisplayedState QueryDisplayedState(platform::ServiceManager& scm);

// The controls whose enabled state or visibility follows the displayed state, named as the window
// names them. The captions of lblTips and btnClose are StatusText and CloseCaption.
enum class StateControl {
    edtHTTPPort,
    edtHttpsPort,
    edtWebsocketPort,
    chkRecordLogs,
    chkAutoStart,
    btnSaveOptions,
    btnInstall,
    btnUninstall,
    btnStart,
    btnStop,
    btnTestService,
    btnLoadXMS,
    btnUnLoadXMS,
    btnShowRunTimeInfo,
};
enum class StateProperty { Enabled, Visible };

// One row of the control table: the control, what is set, and its value in each displayed state.
struct ControlRow {
    StateControl control;
    StateProperty property;
    bool notInstalled;
    bool listening;
    bool stopped;
    constexpr bool In(DisplayedState state) const {
        switch (state) {
        case DisplayedState::NotInstalled: return notInstalled;
        case DisplayedState::Listening: return listening;
        case DisplayedState::Stopped: break;
        }
        return stopped;
    }
};

// The control table, in the order the refresh applies it (true: enabled or shown).
inline constexpr ControlRow kControlTable[] = {
    {StateControl::edtHTTPPort, StateProperty::Enabled, true, false, true},
    {StateControl::edtHttpsPort, StateProperty::Enabled, true, false, true},
    {StateControl::edtWebsocketPort, StateProperty::Enabled, true, false, true},
    {StateControl::chkRecordLogs, StateProperty::Enabled, true, false, true},
    {StateControl::chkAutoStart, StateProperty::Enabled, true, false, true},
    {StateControl::btnSaveOptions, StateProperty::Enabled, true, false, true},
    {StateControl::btnInstall, StateProperty::Enabled, true, false, false},
    {StateControl::btnUninstall, StateProperty::Enabled, false, false, true},
    {StateControl::btnStart, StateProperty::Enabled, false, false, true},
    {StateControl::btnStop, StateProperty::Enabled, false, true, false},
    {StateControl::btnTestService, StateProperty::Enabled, false, true, false},
    {StateControl::btnLoadXMS, StateProperty::Enabled, false, true, false},
    {StateControl::btnUnLoadXMS, StateProperty::Enabled, false, true, false},
    {StateControl::btnShowRunTimeInfo, StateProperty::Visible, false, true, false},
};

// tmr2Timer's step. `left` is lblTips.Left, `tag` is tmr2.Tag (0 right, anything else left);
// `isListening` is whether lblTips shows exactly the listening text of the port box now.
struct LabelStep {
    int left;
    intptr_t tag;
};
LabelStep StepStatusLabel(int left, intptr_t tag, bool isListening);

// tmrAutoStartTimer's step. `count` is tmrAutoStart.Tag. With the switch off nothing changes; a
// non-stopped label resets to 0; stopped ticks count up to 5, then each one asks for the start command.
struct AutoStartStep {
    intptr_t count;
    bool runStart;
};
AutoStartStep StepAutoStart(intptr_t count, bool switchOn, bool labelShowsStopped);

// The restart request (WM_COPYDATA): lpData/cbData -> UTF-8 text. UTF-16 up to the first zero char,
// never past cbData (an odd last byte is ignored); without a zero inside cbData the characters within
// cbData are taken; a null pointer gives "". Unpaired surrogates become U+FFFD.
std::string RestartRequestText(const void* data, size_t cbData);
// Only exactly "00" restarts the service.
bool IsRestartCommand(std::string_view text);

// The restart request's wait: sleep kRestartWaitSleepMs per turn, ends when the count passes 800.
inline constexpr unsigned kRestartWaitSleepMs = 10;
inline constexpr int kRestartWaitMaxCount = 800;

// The stopped-service watchdog starts the service from this count on.
inline constexpr intptr_t kAutoStartCount = 5;

// The error marker, in the tool's folder.
inline constexpr std::string_view kErrorMarkerName = "MorvantaServer.error";

}  // namespace service
