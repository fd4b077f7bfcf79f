// Server settings pages and the database-connection list of the main window.
#include "forms/MainForm.h"

#include <vector>

#include "config/ConfigFile.h"
#include "config/DBConnections.h"
#include "config/IniText.h"
#include "config/TextRules.h"
#include "platform/Text.h"
#include "serverapi/CompanionUrl.h"
#include "ui/Bind.h"

namespace forms {
namespace {

constexpr char kTipCaption[] = "提示";
constexpr char kSaved[] = "保存成功！";
constexpr char kFolderPrompt[] = "请选择文件保存的路径";
constexpr char kDeleteQuestion[] = "是否删除当前行数据库连接配置？";
constexpr char kEmptyParameterKey[] = "参数名称为空（第一格缺少“【”之前的参数名），未保存。";

constexpr int kDBColumns = 7;
constexpr int kDBNumberCol = 0;
constexpr int kDBTypeCol = 2;
constexpr int kDBPasswordCol = 6;

config::DBConnectionRow RowOf(const ui::Grid& grid, int r) {
    return {grid.Cell(r, 0), grid.Cell(r, 1), grid.Cell(r, 2), grid.Cell(r, 3),
            grid.Cell(r, 4), grid.Cell(r, 5), grid.Cell(r, 6)};
}

}  // namespace

void TfrmServicesControlMain::WireConfigEvents() {
    using T = TfrmServicesControlMain;
    btnSaveOptions.OnClick = ui::Bind(this, &T::btnSaveOptionsClick);
    agdOtherPara.OnButtonClick = ui::Bind(this, &T::agdOtherParaButtonClick);
    btnSaveReportImageURL.OnClick = ui::Bind(this, &T::btnSaveReportImageURLClick);
    btnSave.OnClick = ui::Bind(this, &T::btnSaveClick);
    btnNewDB.OnClick = ui::Bind(this, &T::btnNewDBClick);
    btnDeleteDB.OnClick = ui::Bind(this, &T::btnDeleteDBClick);
    agdDB.OnKeyPress = ui::Bind(this, &T::agdDBKeyPress);
    // A row removed with the grid's own delete command goes at the next save too, as with "删除".
    agdDB.OnRowDeleting = [this](ui::Grid& g, int row) {
        deletedDBNumbers_.push_back(g.Cell(row, kDBNumberCol));
    };
}

config::ConfigDocument::SaveResult::Status TfrmServicesControlMain::SaveConfig(
    const std::vector<config::IniChange>& changes) {
    using Status = config::ConfigDocument::SaveResult::Status;
    const auto result = FConfigIni.Save(changes);
    auto& app = ui::Application::Instance();
    switch (result.status) {
    case Status::Saved:
        break;
    case Status::Refused:
        app.MessageBox(config::RefusalText(result.refusal, config::kConfigFileName), kTipCaption,
                       MB_OK | MB_ICONWARNING);
        break;
    case Status::WriteFailed:
    case Status::Unreadable: {
        const char* tail = result.status == Status::Unreadable
                               ? "\r\n启动时未能读取该文件，本次运行不再写入；请关闭占用它的程序后重新启动本工具。"
                               : "\r\n修改仍保留在程序中，下次保存成功时写入文件。";
        app.MessageBox(std::string("保存失败！文件“") + config::kConfigFileName + "”未能写入：" + result.error + tail,
                       kTipCaption, MB_OK | MB_ICONERROR);
        break;
    }
    }
    return result.status;
}

void TfrmServicesControlMain::btnSaveOptionsClick(ui::Control&) {
    using namespace config;
    const std::vector<IniChange> changes = {
        IniChange::Set(kServerConfig, kHTTPPort, edtHTTPPort.Text()),
        IniChange::Set(kServerConfig, kHTTPSPort, edtHttpsPort.Text()),
        IniChange::Set(kServerConfig, kWebSocketPort, edtWebsocketPort.Text()),
        IniChange::Set(kServerConfig, kRecordLogs, BoolToText(chkRecordLogs.Checked())),
        IniChange::Set(kServerConfig, kAutoStart, BoolToText(chkAutoStart.Checked())),
    };
    if (SaveConfig(changes) == ConfigDocument::SaveResult::Status::Saved)
        ui::Application::Instance().MessageBox(kSaved, kTipCaption, MB_OK);
}

void TfrmServicesControlMain::agdOtherParaButtonClick(ui::Grid& sender, int row, int col) {
    if (row != 0) return;
    auto folder = ui::Application::Instance().BrowseForFolder(kFolderPrompt);
    if (folder) sender.SetCell(0, col, config::Trim(*folder));
}

void TfrmServicesControlMain::btnSaveReportImageURLClick(ui::Control&) {
    // A first cell without "【" names no key: writing it would leave a "=value" line that the server
    // never reads and that no page of the tool can remove, so the save is refused.
    std::string key = config::Trim(config::ParameterKey(agdOtherPara.Cell(0, 0)));
    if (key.empty()) {
        ui::Application::Instance().MessageBox(kEmptyParameterKey, kTipCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    const auto status = SaveConfig({config::IniChange::Set(config::kServerConfig, key, agdOtherPara.Cell(0, 1))});
    if (status == config::ConfigDocument::SaveResult::Status::Saved)
        ui::Application::Instance().MessageBox(kSaved, kTipCaption, MB_OK);
}

void TfrmServicesControlMain::LoadDBConnections() {
    ui::UpdateBracket bracket(agdDB);
    loadedDBRows_ = config::ReadDBConnections(FConfigIni.Text());
    const std::vector<config::DBConnectionRow>& rows = loadedDBRows_;
    // One row per listed connection, in number order, and one empty row at the end.
    agdDB.SetRows(static_cast<int>(rows.size()) + 1);
    agdDB.ClearCells();
    for (int r = 0; r < agdDB.Rows(); ++r) agdDB.SetRowTag(r, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const config::DBConnectionRow& c = rows[i];
        const std::string* cells[kDBColumns] = {&c.number, &c.name, &c.type, &c.server,
                                                &c.dataBase, &c.user, &c.passWord};
        for (int col = 0; col < kDBColumns; ++col) agdDB.SetCell(static_cast<int>(i), col, *cells[col]);
        agdDB.SetRowTag(static_cast<int>(i), static_cast<intptr_t>(i) + 1);
    }
    agdDB.SetCurrent(0, 0);
    deletedDBNumbers_.clear();
}

void TfrmServicesControlMain::btnSaveClick(ui::Control&) {
    std::vector<config::DBConnectionRow> rows;
    const int count = agdDB.Rows();
    rows.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int r = 0; r < count; ++r) {
        config::DBConnectionRow row = RowOf(agdDB, r);
        // A password cell left as the load showed it keeps the stored text, even one that is no
        // Base64 and so showed as empty; only an edited password is encoded.
        const intptr_t tag = agdDB.RowTag(r);
        if (tag > 0 && static_cast<size_t>(tag) <= loadedDBRows_.size()) {
            const config::DBConnectionRow& loaded = loadedDBRows_[static_cast<size_t>(tag) - 1];
            if (row.passWord == loaded.passWord) row.storedPassWord = loaded.storedPassWord;
        }
        rows.push_back(std::move(row));
    }
    using Status = config::ConfigDocument::SaveResult::Status;
    const Status status = SaveConfig(config::DBConnectionChanges(rows, deletedDBNumbers_));
    // A refused save changed nothing: the grid keeps what the user entered, to be corrected.
    if (status == Status::Refused) return;
    const bool written = status == Status::Saved;
    // The server's file did not change when the write failed, so there is nothing to reload then.
    if (written) env_.http->Get(serverapi::CompanionUrl(edtHTTPPort.Text(), serverapi::kConfigReloadPath));
    LoadDBConnections();
    if (written) ui::Application::Instance().MessageBox(kSaved, kTipCaption, MB_OK);
}

void TfrmServicesControlMain::btnNewDBClick(ui::Control&) { agdDB.InsertRow(agdDB.Rows()); }

void TfrmServicesControlMain::btnDeleteDBClick(ui::Control&) {
    if (agdDB.Row() < 0) return;  // no rows: nothing to delete
    int answer = ui::Application::Instance().MessageBox(kDeleteQuestion, kTipCaption,
                                                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES) return;
    const int row = agdDB.Row();
    if (row < 0) return;
    // Remembered so that the next save removes the connection's section as well.
    deletedDBNumbers_.push_back(agdDB.Cell(row, kDBNumberCol));
    agdDB.DeleteRow(row);
}

void TfrmServicesControlMain::agdDBKeyPress(ui::Control&, wchar_t& key) {
    switch (agdDB.Col()) {
    case kDBNumberCol:
        if (key >= L'0' && key <= L'9') {
            const int row = agdDB.Row();
            const std::string text = row >= 0 ? agdDB.Cell(row, kDBNumberCol) : std::string();
            if (platform::Widen(text).size() >= 2) key = 0;
        } else if (key != L'\b') {
            key = 0;
        }
        break;
    case kDBTypeCol:
        key = 0;
        break;
    default:
        break;
    }
}

}  // namespace forms
