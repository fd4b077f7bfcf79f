// Service state, service commands, watchdogs and the restart request of the main window.
#include "forms/MainForm.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "service/ServiceCommands.h"
#include "service/ServiceState.h"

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

const std::string kServiceName(service::kServiceName);

}  // namespace

void TfrmServicesControlMain::WireServiceEvents() {
    tmr1.OnTimer = [this](ui::Timer& sender) { tmr1Timer(sender); };
    tmr2.OnTimer = [this](ui::Timer& sender) { tmr2Timer(sender); };
    tmr3.OnTimer = [this](ui::Timer& sender) { tmr3Timer(sender); };
    tmrAutoStart.OnTimer = [this](ui::Timer& sender) { tmrAutoStartTimer(sender); };
    btnInstall.OnClick = [this](ui::Control& sender) { btnInstallClick(sender); };
    btnUninstall.OnClick = [this](ui::Control& sender) { btnUninstallClick(sender); };
    btnStart.OnClick = [this](ui::Control& sender) { btnStartClick(sender); };
    btnStop.OnClick = [this](ui::Control& sender) { btnStopClick(sender); };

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

uint32_t TfrmServicesControlMain::GetServiceState(const std::string& machine, const std::string& service) {
    return service::GetServiceState(*env_.serviceManager, machine, service);
}

bool TfrmServicesControlMain::IsServiceNotInstalled(const std::string& machine, const std::string& service) {
    return GetServiceState(machine, service) == 0;
}

bool TfrmServicesControlMain::IsServiceRunning(const std::string& machine, const std::string& service) {
    return GetServiceState(machine, service) == 4;
}

void TfrmServicesControlMain::RefreshServiceStatus() {
    service::DisplayedState state = service::DisplayedState::Stopped;
    if (IsServiceNotInstalled("", kServiceName)) {
        state = service::DisplayedState::NotInstalled;
    } else if (IsServiceRunning("", kServiceName)) {
        state = service::DisplayedState::Listening;
    }

    // Every row at every run, whether or not the state changed: a command may have disabled a button.
    const service::ControlStates& column = service::ControlStatesFor(state);
    edtHTTPPort.SetEnabled(column.edtHTTPPortEnabled);
    edtHttpsPort.SetEnabled(column.edtHttpsPortEnabled);
    edtWebsocketPort.SetEnabled(column.edtWebsocketPortEnabled);
    chkRecordLogs.SetEnabled(column.chkRecordLogsEnabled);
    chkAutoStart.SetEnabled(column.chkAutoStartEnabled);
    btnSaveOptions.SetEnabled(column.btnSaveOptionsEnabled);
    btnInstall.SetEnabled(column.btnInstallEnabled);
    btnUninstall.SetEnabled(column.btnUninstallEnabled);
    btnStart.SetEnabled(column.btnStartEnabled);
    btnStop.SetEnabled(column.btnStopEnabled);
    btnTestService.SetEnabled(column.btnTestServiceEnabled);
    lblTips.SetCaption(service::StatusText(state, edtHTTPPort.Text()));
    btnClose.SetCaption(std::string(column.closeCaption));
    btnLoadXMS.SetEnabled(column.btnLoadXMSEnabled);
    btnUnLoadXMS.SetEnabled(column.btnUnLoadXMSEnabled);
    btnShowRunTimeInfo.SetVisible(column.btnShowRunTimeInfoVisible);
}

void TfrmServicesControlMain::tmr1Timer(ui::Timer&) {
    RefreshServiceStatus();
}

void TfrmServicesControlMain::tmr2Timer(ui::Timer&) {
    const service::LabelStep step = service::StepStatusLabel(lblTips.Left(), tmr2.Tag(), LabelShowsListening());
    lblTips.SetLeft(step.left);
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
    service::KillProcessByExeName(*env_.processes, service::kServerImageName);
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
    TimerPause pause(tmr3);
    const std::string marker = env_.toolFolder + std::string(service::kErrorMarkerName);
    if (!platform::FileExists(marker)) return;
    if (LabelShowsStopped()) {
        DeleteFileW(platform::Widen(marker).c_str());
        RunStartCommand();
    } else if (LabelShowsListening()) {
        service::SendStopRequest(*env_.shell, Handle());
        service::KillProcessByExeName(*env_.processes, service::kServerImageName);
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
