// Notification-area mode (parking the window off the screen) and the server tools of the toolbar:
// the test page, the run time and the log viewer.
#include <string>

#include "forms/MainForm.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/Files.h"
#include "serverapi/CompanionUrl.h"
#include "service/ServiceCommands.h"
#include "service/ServiceState.h"
#include "ui/Bind.h"

namespace forms {

namespace {

constexpr int kParkedTop = 10000;
constexpr char kLogFile[] = "log\\MorvantaServer.log";
constexpr char kLogCopyFile[] = "log\\MorvantaServer.log.zzzz";
constexpr char kLogViewerExe[] = "LogViewer.exe";

// The path as one command-line parameter: in double quotes, a double quote inside doubled.
std::string QuotedParameter(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return quoted;
}

}  // namespace

void TfrmServicesControlMain::WireTrayEvents() {
    using T = TfrmServicesControlMain;
    btnClose.OnClick = ui::Bind(this, &T::btnCloseClick);
    trycn1.OnDblClick = ui::Bind(this, &T::mniTrayIconShowClick);
    btnTestService.OnClick = ui::Bind(this, &T::btnTestServiceClick);
    btnShowRunTimeInfo.OnClick = ui::Bind(this, &T::btnShowRunTimeInfoClick);
    btnLogView.OnClick = ui::Bind(this, &T::btnLogViewClick);
}

void TfrmServicesControlMain::btnCloseClick(ui::Control&) {
    if (!chkAutoStart.Checked()) {
        Close();
        return;
    }
    auto& app = ui::Application::Instance();
    // Throws when the shell refuses the icon: the window then stays where it can be reached.
    trycn1.SetVisible(true);
    // Exactly the tool-window style, so neither window keeps a taskbar button while parked.
    SetExStyle(WS_EX_TOOLWINDOW);
    if (ui::Form* mainForm = app.MainForm()) mainForm->SetExStyle(WS_EX_TOOLWINDOW);
    if (HWND appWindow = app.Handle()) SetWindowLongPtrW(appWindow, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    trycn1.SetTag(Top());
    SetTop(kParkedTop);
}

void TfrmServicesControlMain::mniTrayIconShowClick() {
    auto& app = ui::Application::Instance();
    ui::Form* mainForm = app.MainForm() ? app.MainForm() : this;
    mainForm->SetExStyle(WS_EX_APPWINDOW);
    SetTop(static_cast<int>(trycn1.Tag()));
    SetForegroundWindow(Handle());
    trycn1.SetVisible(false);
}

void TfrmServicesControlMain::mniTrayIconCloseClick() { ui::Application::Instance().Terminate(); }

void TfrmServicesControlMain::btnTestServiceClick(ui::Control&) {
    const std::string url = serverapi::CompanionUrl(edtHTTPPort.Text(), serverapi::kTestPagePath);
    env_.shell->Execute(Handle(), "open", url, "", "", service::kSwShowNormal);
}

void TfrmServicesControlMain::btnShowRunTimeInfoClick(ui::Control&) {
    const std::string url = serverapi::CompanionUrl(edtHTTPPort.Text(), serverapi::kRunTimeInfoPath);
    const std::string body = env_.http->Get(url);
    ui::Application::Instance().ShowMessage("服务已运行：" + platform::AnsiToUtf8(body));
}

void TfrmServicesControlMain::btnLogViewClick(ui::Control&) {
    const std::string port = edtHTTPPort.Text();
    if (lblTips.Caption() == service::ListeningText(port))
        env_.http->Get(serverapi::CompanionUrl(port, serverapi::kLogFlushPath));

    const std::string copy = env_.toolFolder + kLogCopyFile;
    platform::CopyFileReplacing(env_.toolFolder + kLogFile, copy);

    env_.shell->Execute(Handle(), "open", kLogViewerExe, QuotedParameter(copy), "", service::kSwShowNormal);
}

}  // namespace forms
