// Entry point of 服务监控工具: the single-instance guard, the application object, the main window
// and the message loop.
#include <windows.h>

#include <memory>

#include "app/CreatOneTime.h"
#include "forms/MainForm.h"
#include "serverapi/HttpClient.h"
#include "platform/Win32Seams.h"
#include "service/Win32Services.h"
#include "ui/Application.h"

namespace {

void RunServiceController() {
    auto& app = ui::Application::Instance();
    // Before any form exists, as a unit initialisation would.
    uCreatOneTime::InitSingleInstanceGuard();

    // The main form has the taskbar button by construction: it is an unowned top-level window, while
    // the application window is a hidden popup.
    app.TrySetStyle("Iceberg Classico");
    app.SetTitle("服务监控工具");

    platform::Win32SeamSet& services = platform::Win32Seams();
    std::unique_ptr<serverapi::HttpClient> http = serverapi::MakeWinHttpClient();
    forms::Environment env;
    env.serviceManager = &services.serviceManager;
    env.shell = &services.shell;
    env.processes = &services.processes;
    env.http = http.get();
    env.sleeper = &services.sleeper;
    env.toolFolder = service::ToolFolder();

    app.CreateForm<forms::TfrmServicesControlMain>(env);
    uCreatOneTime::AnswerPendingAnnouncements();
    app.Run();

    app.DestroyForms();
    uCreatOneTime::ReleaseSingleInstanceGuard();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    RunServiceController();
    return 0;
}
