// The plug-in parameter dialog.
#include "forms/PluginPara.h"

#include <memory>
#include <vector>

#include "config/ConfigDocument.h"
#include "config/ConfigFile.h"
#include "config/TextRules.h"
#include "forms/GridLook.h"
#include "service/Win32Services.h"
#include "ui/Application.h"
#include "ui/Bind.h"

namespace forms {

TfrmPluginPara* frmPluginPara = nullptr;

namespace {

constexpr char kCaption[] = "插件参数设置";
constexpr char kSection[] = "Config";

}  // namespace

TfrmPluginPara::TfrmPluginPara() {
    ui::LayoutBatch layout(*this);
    SetCaption(kCaption);
    SetClientSize(438, 366);
    SetPosition(ui::FormPosition::DesktopCenter);
    SetSizeable(true);
    SetBorderIcons(true, false, false);
    ui::Font font;
    font.name = "微软雅黑";
    font.height = 12;
    SetFont(font);

    // The buttons live in a 55-pixel strip along the bottom; the grid takes the rest.
    pnlButtons.SetHeight(55);
    pnlButtons.SetAlign(ui::Align::Bottom);
    btnSavePara.SetBounds(319, 6, 88, 29);
    btnSavePara.SetCaption("保存(&S)");

    LayOutGrid(agd1, {{"参数名称", 200}, {"参数值", 200}});
    agd1.SetGridColor(kGridGrey);
    agd1.Column(0).readOnly = true;
    agd1.Column(0).color = kGridGrey;
    agd1.Column(1).color = RGB(255, 255, 255);
    agd1.Invalidate();
    agd1.SetEditing(true);
    agd1.SetRowCommands(true);
    // The parameters this dialog offers; the value doubles as the default when the file has none.
    agd1.SetRows(1);
    agd1.SetCell(0, 0, "ThreadPoolCount【线程数】");
    agd1.SetCell(0, 1, "2");
    Realign();

    OnShow = ui::Bind(this, &TfrmPluginPara::FormShow);
    btnSavePara.OnClick = ui::Bind(this, &TfrmPluginPara::btnSaveParaClick);
}

void TfrmPluginPara::FormShow(ui::Control&) {
    const int rows = agd1.Rows();
    for (int r = 0; r < rows; ++r) {
        std::string key = config::ParameterKey(agd1.Cell(r, 0));
        agd1.SetCell(r, 1, config::ReadWriteIniValue(FDllConfigName, kSection, key, agd1.Cell(r, 1), false));
    }
}

void TfrmPluginPara::btnSaveParaClick(ui::Control&) {
    // Every row in one save of the file's own bytes: a value the file's encoding cannot hold refuses
    // the whole save before anything is written, and entries of other keys stay as the file has them.
    const int rows = agd1.Rows();
    std::vector<config::IniChange> changes;
    for (int r = 0; r < rows; ++r) {
        changes.push_back(config::IniChange::Set(kSection, config::ParameterKey(agd1.Cell(r, 0)), agd1.Cell(r, 1)));
    }
    using Status = config::ConfigDocument::SaveResult::Status;
    config::ConfigDocument file(FDllConfigName);
    file.Read();
    const auto result = file.Save(changes);
    auto& app = ui::Application::Instance();
    if (result.status == Status::Refused) {
        app.MessageBox(config::RefusalText(result.refusal, FDllConfigName), "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!result.ok()) {
        // The values stay in the grid for another try.
        app.MessageBox("保存失败！文件“" + FDllConfigName + "”未能写入：" + result.error, "提示", MB_OK | MB_ICONERROR);
        return;
    }
    app.MessageBox("保存成功！", "提示", MB_OK);
}

void ShowPluginParaDialog(const std::string& DllName, const std::string& toolFolder) {
    auto dialog = std::make_unique<TfrmPluginPara>();
    frmPluginPara = dialog.get();
    // Cleared before the dialog goes, also when an error ends the use.
    struct ClearCurrent {
        ~ClearCurrent() { frmPluginPara = nullptr; }
    } clearCurrent;
    dialog->SetCaption(dialog->Caption() + ":  " + DllName);
    dialog->FDllConfigName = toolFolder + DllName + ".Config.ini";
    dialog->ShowModal();
}

void ShowPluginParaDialog(const std::string& DllName) { ShowPluginParaDialog(DllName, service::ToolFolder()); }

}  // namespace forms
