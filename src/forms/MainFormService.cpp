// Service state, service commands, watchdogs and the restart request of the main window.
#include "forms/MainForm.h"

#include <stdexcept>

#include "platform/Files.h"
#include "platform/Text.h"
#include "service/ServiceCommands.h"
#include "service/ServiceState.h"
#include "ui/Bind.h"

namespace forms {

namespace {

// Sets a flag for the length of a scope, also when the scope is left by an error.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;
    ~ScopedFlag() { flag_ = false; }

private:
    bool& flag_;
};

// Disables a timer for the length of a scope and enables it again whatever happens in between.
class TimerPause {
public:
    explicit TimerPause(ui::Timer& timer) : timer_(timer) { timer_.SetEnabled(false); }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;
    ~TimerPause() { timer_.SetEnabled(true); }

private:
    ui::Timer& timer_;
};

// One row of the control table: the toolkit's setters leave a window alone when the value is the same.
void Apply(ui::Control& control, service::StateProperty property, bool on) {
    if (property == service::StateProperty::Visible) {
        control.SetVisible(on);
    } else {
        control.SetEnabled(on);
    }
}

}  // namespace

void TfrmServicesControlMain::WireServiceEvents() {
    using T = TfrmServicesControlMain;
    tmr1.OnTimer = ui::Bind(this, &T::tmr1Timer);
    tmr2.OnTimer = ui::Bind(this, &T::tmr2Timer);
    tmr3.OnTimer = ui::Bind(this, &T::tmr3Timer);
    tmrAutoStart.OnTimer = ui::Bind(this, &T::tmrAutoStartTimer);
    btnInstall.OnClick = ui::Bind(this, &T::btnInstallClick);
    btnUninstall.OnClick = ui::Bind(this, &T::btnUninstallClick);
    btnStart.OnClick = ui::Bind(this, &T::btnStartClick);
    btnStop.OnClick = ui::Bind(this, &T::btnStopClick);

    // Other parts of the window may hook messages too: keep whatever hook is already there.
    OnMessage = [this, previous = std::move(OnMessage)](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
        if (msg == WM_COPYDATA) {
            result = 0;
            result = WMRestartServer(reinterpret_cast<const COPYDATASTRUCT*>(lp));
            return true;
        }
        return previous ? previous(msg, wp, lp, result) : false;
    };
}

// ---- Service state -------------------------------------------------------------------------------

ui::Control& TfrmServicesControlMain::StateControlOf(service::StateControl control) {
    using C = service::StateControl;
    switch (control) {
    case C::edtHTTPPort: return edtHTTPPort;
    case C::edtHttpsPort: return edtHttpsPort;
    case C::edtWebsocketPort: return edtWebsocketPort;
    case C::chkRecordLogs: return chkRecordLogs;
    case C::chkAutoStart: return chkAutoStart;
    case C::btnSaveOptions: return btnSaveOptions;
    case C::btnInstall: return btnInstall;
    case C::btnUninstall: return btnUninstall;
    case C::btnStart: return btnStart;
    case C::btnStop: return btnStop;
    case C::btnTestService: return btnTestService;
    case C::btnLoadXMS: return btnLoadXMS;
    case C::btnUnLoadXMS: return btnUnLoadXMS;
    case C::btnShowRunTimeInfo: return btnShowRunTimeInfo;
    }
    throw std::logic_error("control table row without a control");
}

void TfrmServicesControlMain::RefreshServiceStatus() {
    const service::DisplayedState state = service::QueryDisplayedState(*env_.serviceManager);
    // Every row at every run, whether or not the state changed (a command may have disabled its
    // button); only a value that differs reaches a window, so an idle refresh repaints nothing.
    for (const service::ControlRow& row : service::kControlTable) {
        Apply(StateControlOf(row.control), row.property, row.In(state));
    }
    lblTips.SetCaption(service::StatusText(state, edtHTTPPort.Text()));
    btnClose.SetCaption(std::string(service::CloseCaption(state)));
}

void TfrmServicesControlMain::tmr1Timer(ui::Timer&) {
    RefreshServiceStatus();
}

void TfrmServicesControlMain::tmr2Timer(ui::Timer&) {
    const int left = lblTips.Left();
    const service::LabelStep step = service::StepStatusLabel(left, tmr2.Tag(), LabelShowsListening());
    lblTips.SetLeft(step.left);  // a label resting at 8 stays put: an equal position touches no window
    tmr2.SetTag(step.tag);
}

bool TfrmServicesControlMain::LabelShowsListening() const {
    return lblTips.Caption() == service::ListeningText(edtHTTPPort.Text());
}

bool TfrmServicesControlMain::LabelShowsStopped() const {
    return lblTips.Caption() == service::kStoppedText;
}

// ---- Service commands ----------------------------------------------------------------------------

void TfrmServicesControlMain::btnInstallClick(ui::Control& sender) {
    sender.SetEnabled(false);
    service::RunInstaller(*env_.shell, Handle());
    RefreshServiceStatus();
}

void TfrmServicesControlMain::btnUninstallClick(ui::Control& sender) {
    sender.SetEnabled(false);
    service::RunUninstaller(*env_.shell, Handle());
}

void TfrmServicesControlMain::btnStopClick(ui::Control& sender) {
    ui::Application& app = ui::Application::Instance();
    constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    if (app.MessageBox("是否确定停止服务？", "提示", kQuestion) != IDYES) return;
    if (app.MessageBox("停止服务将导致客户端不能正常工作！", "再次确认", kQuestion) != IDYES) return;
    sender.SetEnabled(false);
    service::SendStopRequest(*env_.shell, Handle());
    env_.sleeper->Sleep(service::kStopPauseMs);
    service::KillServerProcesses(*env_.processes, *env_.serviceManager, platform::CurrentFolder());
}

void TfrmServicesControlMain::btnStartClick(ui::Control& sender) {
    ApplyCaptionRule();
    sender.SetEnabled(false);
    service::SendStartRequest(*env_.shell, Handle());

    // The watchdogs and the restart request run inside this wait and may start the service again;
    // such an inner start sends its request and leaves the waiting to the wait already running, so
    // the nesting cannot grow while the service stays down.
    if (startWaitRunning_) return;
    ScopedFlag waiting(startWaitRunning_);
    ui::Application& app = ui::Application::Instance();
    for (int turn = 0; turn < service::kStartWaitTurns; ++turn) {
        if (LabelShowsListening() || app.Terminated()) return;
        app.ProcessMessages();
        env_.sleeper->Sleep(service::kStartWaitSleepMs);
    }
}

void TfrmServicesControlMain::RunStartCommand() {
    // Through the button's click event, as a press would run it, but also while the button is
    // disabled (a restart request finds it so while the service listens).
    if (btnStart.OnClick) {
        btnStart.OnClick(btnStart);
    } else {
        btnStartClick(btnStart);
    }
}

// ---- Watchdogs -----------------------------------------------------------------------------------

void TfrmServicesControlMain::tmr3Timer(ui::Timer&) {
    const std::string marker = env_.toolFolder + std::string(service::kErrorMarkerName);
    // Paused only while there is work, so that a quiet second leaves the timer running as it is.
    if (!platform::FileExists(marker)) return;
    TimerPause pause(tmr3);
    if (LabelShowsStopped()) {
        platform::RemoveFile(marker);
        RunStartCommand();
    } else if (LabelShowsListening()) {
        service::SendStopRequest(*env_.shell, Handle());
        service::KillServerProcesses(*env_.processes, *env_.serviceManager, platform::CurrentFolder());
    }
}

void TfrmServicesControlMain::tmrAutoStartTimer(ui::Timer&) {
    const service::AutoStartStep step =
        service::StepAutoStart(tmrAutoStart.Tag(), chkAutoStart.Checked(), LabelShowsStopped());
    tmrAutoStart.SetTag(step.count);
    if (step.runStart) RunStartCommand();
}

// ---- Restart request -----------------------------------------------------------------------------

LRESULT TfrmServicesControlMain::WMRestartServer(const COPYDATASTRUCT* data) {
    const std::string text = data ? service::RestartRequestText(data->lpData, data->cbData) : std::string();
    ui::Application& app = ui::Application::Instance();
    app.ShowMessage(text);
    if (!service::IsRestartCommand(text)) return 0;

    service::SendStopRequest(*env_.shell, Handle());
    // No message is handled here, so the label keeps the caption it had when the wait began.
    for (int count = 0; !LabelShowsStopped() && count <= service::kRestartWaitMaxCount && !app.Terminated(); ++count) {
        env_.sleeper->Sleep(service::kRestartWaitSleepMs);
    }
    RunStartCommand();
    return 0;
}

}  // namespace forms
