// The main window: the service's status line, the service commands, the configuration pages, the
// database connections, the plug-ins, the watchdogs and the notification-area mode.
#pragma once
#include <optional>
#include <string>

#include "config/ConfigDocument.h"
#include "config/ConfigFile.h"
#include "config/DBConnections.h"
#include "platform/Seams.h"
#include "serverapi/HttpClient.h"
#include "service/ServerInfo.h"
#include "service/ServiceState.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace forms {

// What the window works with besides its own controls: production passes the Win32 seams, tests fakes.
struct Environment {
    platform::ServiceManager* serviceManager = nullptr;
    platform::Shell* shell = nullptr;
    platform::Processes* processes = nullptr;
    serverapi::HttpClient* http = nullptr;
    platform::Sleeper* sleeper = nullptr;
    std::string toolFolder;  // the folder of the tool's executable, ending in a backslash
    // The Windows version the window shows and decides the WebSocket port by; empty: ask the system.
    std::optional<service::WindowsVersion> windowsVersion;
    // The time separator of the caption's date; empty: the user's regional settings.
    std::optional<std::string> timeSeparator;
};

// Fixed control ids of the main window, by which outside test drivers find its controls.
namespace ids {
inline constexpr int kBtnInstall = 101;
inline constexpr int kBtnStart = 102;
inline constexpr int kBtnStop = 103;
inline constexpr int kBtnUninstall = 104;
inline constexpr int kBtnTestService = 105;
inline constexpr int kBtnShowRunTimeInfo = 106;
inline constexpr int kBtnLogView = 107;
inline constexpr int kBtnClose = 108;
inline constexpr int kLblTips = 120;
inline constexpr int kPgc1 = 130;
inline constexpr int kEdtHTTPPort = 140;
inline constexpr int kEdtHttpsPort = 141;
inline constexpr int kEdtWebsocketPort = 142;
inline constexpr int kLbl3 = 143;
inline constexpr int kChkRecordLogs = 144;
inline constexpr int kChkAutoStart = 145;
inline constexpr int kBtnSaveOptions = 146;
inline constexpr int kLblWinVer = 147;
inline constexpr int kBtnNewDB = 150;
inline constexpr int kBtnDeleteDB = 151;
inline constexpr int kBtnSave = 152;
inline constexpr int kAgdDB = 153;
inline constexpr int kBtnLoadXMS = 160;
inline constexpr int kBtnUnLoadXMS = 161;
inline constexpr int kBtn5 = 162;
inline constexpr int kBtn4 = 163;
inline constexpr int kAgdXMS = 164;
inline constexpr int kBtnSaveReportImageURL = 170;
inline constexpr int kAgdOtherPara = 171;
}  // namespace ids

class TfrmServicesControlMain : public ui::Form {
public:
    explicit TfrmServicesControlMain(const Environment& env);
    ~TfrmServicesControlMain() override;

    // ---- Controls, named as the window's description names them -------------------------------
    // The three panels' font; their controls are made with it (speed buttons draw their text navy).
    static inline const ui::Font kPanelFont{"微软雅黑", 12};
    // Toolbar
    ui::Panel pnl2{this, kPanelFont};
    ui::Bevel bvl2{&pnl2};
    ui::Bevel bvl1{&pnl2};
    ui::SpeedButton btnInstall{&pnl2};
    ui::SpeedButton btnStart{&pnl2};
    ui::SpeedButton btnStop{&pnl2};
    ui::SpeedButton btnUninstall{&pnl2};
    ui::Bevel bvl3{&pnl2};
    ui::SpeedButton btnTestService{&pnl2};
    ui::SpeedButton btnShowRunTimeInfo{&pnl2};
    ui::SpeedButton btnLogView{&pnl2};
    ui::SpeedButton btnClose{&pnl2};
    // Status panel
    ui::Panel pnl1{this, kPanelFont};
    ui::Bevel bvl4{&pnl1};
    ui::Label lblTips{&pnl1};
    // Pages
    ui::Panel pnl3{this, kPanelFont};
    ui::PageControl pgc1{&pnl3};
    ui::TabSheet ts1{&pgc1, "(&1)服务参数"};
    ui::TabSheet ts4{&pgc1, "(&2)数据库连接"};
    ui::TabSheet ts5{&pgc1, "(&3)服务插件管理"};
    // The two pages that never get a tab: their windows are made only if they are ever shown.
    ui::TabSheet ts2{&pgc1, "(&4)URL管理", ui::PageWindow::WhenShown};
    ui::TabSheet ts3{&pgc1, "(&5)SSL设置", ui::PageWindow::WhenShown};
    ui::TabSheet ts6{&pgc1, "(&4)其他参数设置"};
    // ts1: server settings
    ui::Label lbl2{&ts1};
    ui::Edit edtHTTPPort{&ts1};
    ui::Label lbl1{&ts1};
    ui::Edit edtHttpsPort{&ts1};
    ui::Label lbl3{&ts1};
    ui::Edit edtWebsocketPort{&ts1};
    ui::CheckBox chkRecordLogs{&ts1};
    ui::CheckBox chkAutoStart{&ts1};
    ui::Button btnSaveOptions{&ts1};
    ui::Label lblWinVer{&ts1};
    // ts4: database connections
    ui::Panel pnl6{&ts4};
    ui::SpeedButton btnNewDB{&pnl6};
    ui::SpeedButton btnDeleteDB{&pnl6};
    ui::SpeedButton btnSave{&pnl6};
    ui::Grid agdDB{&ts4};
    // ts5: plug-ins
    ui::Panel pnl8{&ts5};
    ui::SpeedButton btnLoadXMS{&pnl8};
    ui::SpeedButton btnUnLoadXMS{&pnl8};
    ui::SpeedButton btn5{&pnl8};
    ui::SpeedButton btn4{&pnl8};
    ui::Grid agdXMS{&ts5};
    // ts2 (hidden): URL reservations
    ui::Panel pnl5{&ts2};
    ui::SpeedButton btnAdd{&pnl5};
    ui::SpeedButton btnRemove{&pnl5};
    ui::SpeedButton btn1{&pnl5};
    ui::ListBox lstPermissions{&ts2};
    ui::ListBox lstReservations{&ts2};
    // ts3 (hidden): SSL
    ui::Panel pnl7{&ts3};
    ui::SpeedButton btnAddSSL{&pnl7};
    ui::SpeedButton btn2{&pnl7};
    ui::SpeedButton btnView{&pnl7};
    ui::Panel pnl4{&ts3};
    ui::Memo mmoCertInfo{&pnl4};
    ui::ListBox lstSsl{&ts3};
    // ts6: other parameters
    ui::Panel pnl9{&ts6};
    ui::SpeedButton btnSaveReportImageURL{&pnl9};
    ui::Grid agdOtherPara{&ts6};
    // Components without a window
    ui::Timer tmr1;
    ui::Timer tmr2;
    ui::Timer tmr3;
    ui::Timer tmrAutoStart;
    ui::Timer tmrShowXMSDllList;
    ui::PopupMenu pmTrayIcon;
    ui::TrayIcon trycn1{this};

    // ---- Fields --------------------------------------------------------------------------------
    // The configuration file: its bytes, their encoding, the changes not yet written, and the whole
    // configuration text (UTF-8) the pages read, FConfigIni.Text().
    config::ConfigDocument FConfigIni{config::kConfigFileName};

    // ---- Window creation, caption, settings page (MainForm.cpp) ----------------------------------
    void FormCreate(ui::Control& sender);
    void FormDestroy(ui::Control& sender);
    void ApplyCaptionRule();
    void edtHTTPPortKeyPress(ui::Control& sender, wchar_t& key);
    void btnServerParaClick(ui::Control& sender);
    void btnDBLinkClick(ui::Control& sender);
    // The two hidden pages (URL reservations, SSL): their controls do nothing.
    void lstReservationsClick(ui::Control& sender);
    void lstSslClick(ui::Control& sender);
    void btnAddClick(ui::Control& sender);
    void btnRemoveClick(ui::Control& sender);
    void btn1Click(ui::Control& sender);
    void btnAddSSLClick(ui::Control& sender);
    void btn2Click(ui::Control& sender);
    void btnViewClick(ui::Control& sender);

    // ---- Service state, commands, watchdogs, restart request (MainFormService.cpp) ---------------
    void RefreshServiceStatus();
    void tmr1Timer(ui::Timer& sender);
    void tmr2Timer(ui::Timer& sender);
    void btnInstallClick(ui::Control& sender);
    void btnUninstallClick(ui::Control& sender);
    void btnStartClick(ui::Control& sender);
    void btnStopClick(ui::Control& sender);
    void tmr3Timer(ui::Timer& sender);
    void tmrAutoStartTimer(ui::Timer& sender);
    LRESULT WMRestartServer(const COPYDATASTRUCT* data);

    // ---- Server settings and database connections (MainFormConfig.cpp) ---------------------------
    void btnSaveOptionsClick(ui::Control& sender);
    void agdOtherParaButtonClick(ui::Grid& sender, int row, int col);
    void btnSaveReportImageURLClick(ui::Control& sender);
    void LoadDBConnections();
    void btnSaveClick(ui::Control& sender);
    void btnNewDBClick(ui::Control& sender);
    void btnDeleteDBClick(ui::Control& sender);
    void agdDBKeyPress(ui::Control& sender, wchar_t& key);

    // ---- Plug-ins (MainFormPlugins.cpp) -----------------------------------------------------------
    void tmrShowXMSDllListTimer(ui::Timer& sender);
    void btn5Click(ui::Control& sender);
    void btnLoadXMSClick(ui::Control& sender);
    void btnUnLoadXMSClick(ui::Control& sender);
    void btn4Click(ui::Control& sender);

    // ---- Notification-area mode and server tools (MainFormTray.cpp) -------------------------------
    void btnCloseClick(ui::Control& sender);
    void mniTrayIconShowClick();
    void mniTrayIconCloseClick();
    void btnTestServiceClick(ui::Control& sender);
    void btnShowRunTimeInfoClick(ui::Control& sender);
    void btnLogViewClick(ui::Control& sender);

    const Environment& Env() const { return env_; }

private:
    // Each file wires the events of the handlers it defines; the constructor calls all four.
    void WireMainEvents();
    void WireServiceEvents();
    void WireConfigEvents();
    void WirePluginEvents();
    void WireTrayEvents();

    Environment env_;

    // ---- State of MainForm.cpp ----
public:
    // The server executable's last-write time (local) as the caption rule last read it.
    service::LocalDateTime fServerAge;

private:
    // The lines along the bottom edge of the visible pages' button bars.
    ui::Bevel pnl6Edge{&pnl6};
    ui::Bevel pnl8Edge{&pnl8};
    ui::Bevel pnl9Edge{&pnl9};

private:

    // ---- State of MainFormService.cpp ----
    bool startWaitRunning_ = false;  // a start command is waiting for the listening text
    // The control that a row of the service state's control table sets.
    ui::Control& StateControlOf(service::StateControl control);
    bool LabelShowsListening() const;
    bool LabelShowsStopped() const;
    void RunStartCommand();  // the start command through btnStart's click event, btnStart as sender

    // ---- State of MainFormConfig.cpp ----
    // Number texts of the rows removed with "删除" or the grid's own delete command since the last
    // load; the next save removes their sections unless a remaining row carries the same number.
    std::vector<std::string> deletedDBNumbers_;
    // The connections as the last load listed them; row r of agdDB carries tag i + 1 for entry i, so
    // a row keeps its origin through inserted, deleted and renumbered rows (0: a new row).
    std::vector<config::DBConnectionRow> loadedDBRows_;
    // One save of the configuration file (FConfigIni.Save). A refused save, a failed write and a file
    // that could not be read at start are shown in a box; "保存成功！" is the caller's.
    config::ConfigDocument::SaveResult::Status SaveConfig(const std::vector<config::IniChange>& changes);

    // ---- State of MainFormPlugins.cpp ----
    // The load (or unload) request for the plug-in of agdXMS's current row; the answer is shown.
    void SendPluginCommand(bool load);
};

}  // namespace forms
