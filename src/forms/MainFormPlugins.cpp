// The plug-in list and the plug-in commands of the main window.
#include "forms/MainForm.h"

#include "config/TextRules.h"
#include "forms/PluginPara.h"
#include "serverapi/CompanionUrl.h"
#include "service/Plugins.h"
#include "service/Win32Services.h"
#include "ui/Bind.h"

namespace forms {
namespace {

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void TfrmServicesControlMain::WirePluginEvents() {
    using T = TfrmServicesControlMain;
    tmrShowXMSDllList.OnTimer = ui::Bind(this, &T::tmrShowXMSDllListTimer);
    btn5.OnClick = ui::Bind(this, &T::btn5Click);
    btnLoadXMS.OnClick = ui::Bind(this, &T::btnLoadXMSClick);
    btnUnLoadXMS.OnClick = ui::Bind(this, &T::btnUnLoadXMSClick);
    btn4.OnClick = ui::Bind(this, &T::btn4Click);
}

void TfrmServicesControlMain::tmrShowXMSDllListTimer(ui::Timer&) {
    // Off first: one fill per enabling, and a failed fill waits for "刷新".
    tmrShowXMSDllList.SetEnabled(false);
    ui::UpdateBracket bracket(agdXMS);
    // The database-connection grid is filled here, not at creation: the first fill of this list is
    // also the first load of agdDB, and every "刷新" reloads it (dropping its unsaved edits).
    LoadDBConnections();

    std::vector<std::string> files = service::ListDllFiles(env_.toolFolder);
    const int count = static_cast<int>(files.size());
    agdXMS.SetRows(count);
    agdXMS.ClearCells();
    for (int i = 0; i < count; ++i) {
        std::string name = FileNameOf(files[static_cast<size_t>(i)]);
        if (!service::IsPluginFileName(name)) continue;
        agdXMS.SetCell(i, 0, name);
        agdXMS.SetCell(i, 1, service::ReadPluginDescription(files[static_cast<size_t>(i)]));
    }
    for (int r = count - 1; r >= 0; --r) {
        if (config::Trim(agdXMS.Cell(r, 0)).empty()) agdXMS.DeleteRow(r);
    }
    agdXMS.SetCurrent(0, 0);
}

void TfrmServicesControlMain::btn5Click(ui::Control&) { tmrShowXMSDllList.SetEnabled(true); }

void TfrmServicesControlMain::SendPluginCommand(bool load) {
    const int row = agdXMS.Row();
    if (row < 0) return;  // no plug-in listed
    const std::string name = agdXMS.Cell(row, 0);
    if (config::Trim(name).empty()) return;
    const std::string url = serverapi::PluginCommandUrl(
        edtHTTPPort.Text(), name, load ? serverapi::PluginCommand::Load : serverapi::PluginCommand::Unload,
        service::IsOrmPlugin(name));
    ui::Application::Instance().ShowMessage(config::SanitizeUtf8(env_.http->Get(url)));
}

void TfrmServicesControlMain::btnLoadXMSClick(ui::Control&) { SendPluginCommand(true); }

void TfrmServicesControlMain::btnUnLoadXMSClick(ui::Control&) { SendPluginCommand(false); }

void TfrmServicesControlMain::btn4Click(ui::Control&) {
    const int row = agdXMS.Row();
    if (row < 0) return;  // no plug-in listed, so no parameter file to name
    ShowPluginParaDialog(agdXMS.Cell(row, 0), env_.toolFolder);
}

}  // namespace forms
