// The main window's layout and its creation: working folders, the configuration load, the caption,
// the Windows version, the settings controls, and the small handlers of the settings page.
#include "forms/MainForm.h"

#include <initializer_list>

#include "config/ConfigFile.h"
#include "config/DBConnections.h"
#include "config/IniText.h"
#include "config/TextRules.h"
#include "forms/GridLook.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "service/ServiceCommands.h"
#include "service/Win32Services.h"
#include "ui/Bind.h"

namespace forms {

namespace {

constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Relative to the tool's folder, created in this order at every start.
constexpr const char* kWorkingFolders[] = {
    "log\\",
    "SysInfo\\ServiceSQL\\",
    "客户端自动升级文件\\",
    "客户端自动升级文件\\所有站点\\",
    "客户端自动升级文件\\按站点类型\\",
    "CrossPlatform\\templates\\",
};

// A button bar across the top of a page: 29 px, buttons 26 px high side by side from the left.
void LayOutButtonBar(ui::Panel& bar, std::initializer_list<std::pair<ui::SpeedButton*, int>> buttons) {
    bar.SetAlign(ui::Align::Top);
    bar.SetHeight(29);
    bar.SetBevel(ui::BevelKind::None);
    int left = 0;
    for (auto [button, width] : buttons) {
        button->SetBounds(left, 0, width, 26);
        left += width;
    }
}

// A grid that fills its page under the button bar, on the design's grey.
void LayOutPageGrid(ui::Grid& grid, std::initializer_list<std::pair<const char*, int>> columns) {
    LayOutGrid(grid, columns);
    grid.SetColor(kGridGrey);
}

}  // namespace

TfrmServicesControlMain::TfrmServicesControlMain(const Environment& env)
    : Form(ui::ChildWindows::AfterOnCreate), env_(env) {
    // Every container is laid out once, at the end, rather than after each child's change.
    ui::LayoutBatch layout(*this);

    // The window
    SetFont(ui::Font{"Tahoma", 12});
    SetCaption("服务监控程序 - Morvanta Server(SysHttp) Controller");
    SetClientSize(742, 366);
    SetPosition(ui::FormPosition::ScreenCenter);
    SetBorderIcons(false, false, false);
    SetSizeable(true);

    // Toolbar: flat buttons 32 px high with a 1-px margin all round, the close button at the right.
    pnl2.SetAlign(ui::Align::Top);
    pnl2.SetHeight(34);
    pnl2.SetBevel(ui::BevelKind::None);
    {
        int left = 0;
        auto place = [&left](ui::Control& c, int width) {
            c.SetBounds(left + 1, 1, width, 32);
            left += width + 2;
        };
        place(bvl2, 2);
        place(bvl1, 2);
        struct ToolButton {
            ui::SpeedButton& button;
            const char* caption;
            int width;
        };
        const ToolButton toolButtons[] = {
            {btnInstall, "安装服务", 70},        {btnStart, "启动", 70},
            {btnStop, "停止", 70},               {btnUninstall, "卸载服务", 70},
            {btnTestService, "测试", 67},        {btnShowRunTimeInfo, "运行时间", 56},
            {btnLogView, "查看日志", 90},
        };
        for (const auto& t : toolButtons) {
            t.button.SetCaption(t.caption);
            if (&t.button == &btnTestService) place(bvl3, 2);
            place(t.button, t.width);
        }
        // At the toolbar's right edge, with the same 1-px margin.
        btnClose.SetCaption("关闭");
        btnClose.SetWidth(108);
        btnClose.SetMargins(1, 1, 1, 1);
        btnClose.SetAlign(ui::Align::Right);
    }

    // Status panel
    pnl1.SetAlign(ui::Align::Top);
    pnl1.SetTop(34);
    pnl1.SetHeight(48);
    pnl1.SetColor(kGray);
    pnl1.SetBevel(ui::BevelKind::None);
    bvl4.SetAlign(ui::Align::Top);
    bvl4.SetHeight(2);
    lblTips.SetFont(ui::Font{"宋体", 24});
    lblTips.SetTransparent(true);
    lblTips.SetBounds(24, 14, 600, 24);
    lblTips.SetCaption("服务未安装，请安装服务");

    // Pages
    pnl3.SetAlign(ui::Align::Client);
    pnl3.SetBevel(ui::BevelKind::Lowered);
    pgc1.SetAlign(ui::Align::Client);

    // ts1: server settings
    lbl2.SetBounds(39, 17, 154, 16);
    lbl2.SetCaption("端口(默认80，通常不要修改)");
    edtHTTPPort.SetBounds(39, 39, 153, 24);
    edtHTTPPort.SetText("80");
    lbl1.SetBounds(200, 17, 37, 16);
    lbl1.SetCaption("HTTPS");
    lbl1.SetVisible(false);
    edtHttpsPort.SetBounds(198, 39, 54, 24);
    edtHttpsPort.SetText("443");
    edtHttpsPort.SetVisible(false);
    lbl3.SetFont(ui::Font{"微软雅黑", 12, CLR_INVALID, true});
    lbl3.SetBounds(259, 17, 72, 16);
    lbl3.SetCaption("消息推送端口");
    edtWebsocketPort.SetBounds(259, 39, 71, 24);
    edtWebsocketPort.SetText("8888");
    chkRecordLogs.SetBounds(40, 85, 126, 17);
    chkRecordLogs.SetCaption("是否记录日志");
    chkAutoStart.SetBounds(160, 85, 182, 17);
    chkAutoStart.SetCaption("服务监控，停止5秒自动启动");
    btnSaveOptions.SetBounds(40, 123, 152, 30);
    btnSaveOptions.SetCaption("保存配置");
    lblWinVer.SetFont(ui::Font{"微软雅黑", 24, kRed});
    lblWinVer.SetBounds(40, 188, 660, 32);
    lblWinVer.SetCaption("lblWinVer");

    // ts4: database connections. Nothing fills the grid here: the plug-in list's first tick
    // (tmrShowXMSDllListTimer, 100 ms after creation) loads it through LoadDBConnections.
    btnNewDB.SetCaption("增加一行");
    btnDeleteDB.SetCaption("删除");
    btnSave.SetCaption("保存(&S)");
    LayOutButtonBar(pnl6, {{&btnNewDB, 75}, {&btnDeleteDB, 60}, {&btnSave, 75}});
    LayOutPageGrid(agdDB, {{"编号", 56}, {"描述说明", 170}, {"类型", 69}, {"服务地址", 150},
                           {"数据库", 117}, {"用户名", 73}, {"密码", 66}});
    agdDB.Column(0).align = ui::TextAlign::Center;
    agdDB.Column(2).pickList.assign(std::begin(config::kDBTypes), std::end(config::kDBTypes));
    // The password is masked on screen and in the editor; the stored form is unaffected.
    agdDB.Column(6).password = true;
    agdDB.Invalidate();
    agdDB.SetEditing(true);
    agdDB.SetRowCommands(true);

    // ts5: plug-ins. The list is not edited in place; the grid's own row commands stay available.
    btnLoadXMS.SetCaption("加载(&L)");
    btnUnLoadXMS.SetCaption("卸载(&D)");
    btn5.SetCaption("刷新");
    btn4.SetCaption("插件参数配置");
    LayOutButtonBar(pnl8, {{&btnLoadXMS, 75}, {&btnUnLoadXMS, 75}, {&btn5, 60}, {&btn4, 100}});
    LayOutPageGrid(agdXMS, {{"dll名称", 250}, {"说明", 450}});
    agdXMS.SetRows(1);
    agdXMS.SetEditing(false);
    agdXMS.SetRowCommands(true);

    // ts2 (hidden): URL reservations
    btnAdd.SetCaption("增加");
    btnRemove.SetCaption("删除");
    btn1.SetCaption("刷新");
    LayOutButtonBar(pnl5, {{&btnAdd, 60}, {&btnRemove, 60}, {&btn1, 60}});
    lstPermissions.SetAlign(ui::Align::Bottom);
    lstPermissions.SetHeight(55);
    lstReservations.SetAlign(ui::Align::Client);

    // ts3 (hidden): SSL certificates
    btnAddSSL.SetCaption("增加");
    btn2.SetCaption("删除");
    btnView.SetCaption("证书查看");
    LayOutButtonBar(pnl7, {{&btnAddSSL, 60}, {&btn2, 60}, {&btnView, 75}});
    pnl4.SetAlign(ui::Align::Bottom);
    pnl4.SetHeight(120);
    mmoCertInfo.SetAlign(ui::Align::Client);
    mmoCertInfo.SetReadOnly(true);
    mmoCertInfo.SetWordWrap(false);
    lstSsl.SetAlign(ui::Align::Client);

    // ts6: other parameters; the value cell holds "2" until the configuration fills it.
    LayOutButtonBar(pnl9, {});
    btnSaveReportImageURL.SetCaption("保存(&S)");
    btnSaveReportImageURL.SetWidth(75);
    btnSaveReportImageURL.SetHeight(26);
    btnSaveReportImageURL.SetAlign(ui::Align::Right);
    LayOutPageGrid(agdOtherPara, {{"参数名称", 250}, {"参数值", 450}});
    agdOtherPara.Column(1).buttonCells = true;
    agdOtherPara.Invalidate();
    agdOtherPara.SetRows(1);
    agdOtherPara.SetCell(0, 0, "ReportImageURL【报告库图片路径】");
    agdOtherPara.SetCell(0, 1, "2");

    for (ui::Bevel* edge : {&pnl6Edge, &pnl8Edge, &pnl9Edge}) {
        edge->SetAlign(ui::Align::Bottom);
        edge->SetHeight(2);
    }

    // The two pages that nothing fills have no tab from the start, so creation need not hide them again;
    // the page of the design is the last one.
    ts2.SetTabVisible(false);
    ts3.SetTabVisible(false);
    pgc1.SetActivePageIndex(5);

    // Timers
    tmr1.SetInterval(1000);
    tmr1.SetEnabled(true);
    tmr2.SetInterval(150);
    tmr2.SetEnabled(true);
    tmr3.SetInterval(1000);
    tmr3.SetEnabled(true);
    tmrAutoStart.SetInterval(1000);
    tmrAutoStart.SetEnabled(true);
    tmrShowXMSDllList.SetEnabled(false);
    tmrShowXMSDllList.SetInterval(100);

    // Notification-area icon and its menu
    pmTrayIcon.Add("显示...", ui::Bind(this, &TfrmServicesControlMain::mniTrayIconShowClick));
    pmTrayIcon.Add("-");
    pmTrayIcon.Add("退出程序", ui::Bind(this, &TfrmServicesControlMain::mniTrayIconCloseClick));
    trycn1.SetPopupMenu(&pmTrayIcon);
    trycn1.SetVisible(false);

    const std::pair<ui::Control*, int> controlIds[] = {
        {&btnInstall, ids::kBtnInstall},
        {&btnStart, ids::kBtnStart},
        {&btnStop, ids::kBtnStop},
        {&btnUninstall, ids::kBtnUninstall},
        {&btnTestService, ids::kBtnTestService},
        {&btnShowRunTimeInfo, ids::kBtnShowRunTimeInfo},
        {&btnLogView, ids::kBtnLogView},
        {&btnClose, ids::kBtnClose},
        {&lblTips, ids::kLblTips},
        {&pgc1, ids::kPgc1},
        {&edtHTTPPort, ids::kEdtHTTPPort},
        {&edtHttpsPort, ids::kEdtHttpsPort},
        {&edtWebsocketPort, ids::kEdtWebsocketPort},
        {&lbl3, ids::kLbl3},
        {&chkRecordLogs, ids::kChkRecordLogs},
        {&chkAutoStart, ids::kChkAutoStart},
        {&btnSaveOptions, ids::kBtnSaveOptions},
        {&lblWinVer, ids::kLblWinVer},
        {&btnNewDB, ids::kBtnNewDB},
        {&btnDeleteDB, ids::kBtnDeleteDB},
        {&btnSave, ids::kBtnSave},
        {&agdDB, ids::kAgdDB},
        {&btnLoadXMS, ids::kBtnLoadXMS},
        {&btnUnLoadXMS, ids::kBtnUnLoadXMS},
        {&btn5, ids::kBtn5},
        {&btn4, ids::kBtn4},
        {&agdXMS, ids::kAgdXMS},
        {&btnSaveReportImageURL, ids::kBtnSaveReportImageURL},
        {&agdOtherPara, ids::kAgdOtherPara},
    };
    for (auto [control, id] : controlIds) control->SetId(id);

    WireMainEvents();
    WireServiceEvents();
    WireConfigEvents();
    WirePluginEvents();
    WireTrayEvents();
}

TfrmServicesControlMain::~TfrmServicesControlMain() = default;

void TfrmServicesControlMain::WireMainEvents() {
    using T = TfrmServicesControlMain;
    OnCreate = ui::Bind(this, &T::FormCreate);
    OnDestroy = ui::Bind(this, &T::FormDestroy);
    edtHTTPPort.OnKeyPress = ui::Bind(this, &T::edtHTTPPortKeyPress);
    lstReservations.OnClick = ui::Bind(this, &T::lstReservationsClick);
    lstSsl.OnClick = ui::Bind(this, &T::lstSslClick);
    btnAdd.OnClick = ui::Bind(this, &T::btnAddClick);
    btnRemove.OnClick = ui::Bind(this, &T::btnRemoveClick);
    btn1.OnClick = ui::Bind(this, &T::btn1Click);
    btnAddSSL.OnClick = ui::Bind(this, &T::btnAddSSLClick);
    btn2.OnClick = ui::Bind(this, &T::btn2Click);
    btnView.OnClick = ui::Bind(this, &T::btnViewClick);
}

void TfrmServicesControlMain::FormCreate(ui::Control&) {
    RefreshServiceStatus();

    // An existing folder or a failure is passed over.
    for (const char* folder : kWorkingFolders) platform::CreateFolderTree(env_.toolFolder + folder);

    FConfigIni.LoadOrCreateDefault();

    ApplyCaptionRule();

    const service::WindowsVersion version = env_.windowsVersion ? *env_.windowsVersion : service::QueryWindowsVersion();
    lblWinVer.SetCaption(env_.windowsVersion ? service::ComposeWindowsVersionText(version)
                                             : service::WindowsVersionText());

    const bool webSocketVisible = service::WebSocketPortVisible(version.major, version.minor);
    lbl3.SetVisible(webSocketVisible);
    edtWebsocketPort.SetVisible(webSocketVisible);

    // ts2 and ts3 need no hiding here: the layout gives them no tab.

    tmrShowXMSDllList.SetEnabled(true);

    auto value = [this](const char* key) {
        return config::IniTextFindValue(FConfigIni.Text(), config::kServerConfig, key);
    };
    edtHTTPPort.SetText(value(config::kHTTPPort));
    edtHttpsPort.SetText(value(config::kHTTPSPort));
    edtWebsocketPort.SetText(value(config::kWebSocketPort));
    chkRecordLogs.SetChecked(config::TextToBool(value(config::kRecordLogs)));
    chkAutoStart.SetChecked(config::TextToBool(value(config::kAutoStart)));
    agdOtherPara.SetCell(0, 1, value(config::kReportImageURL));

    pgc1.SetActivePageIndex(0);
}

// Nothing to release: the controls go with the window, and the configuration text is written only by saves.
void TfrmServicesControlMain::FormDestroy(ui::Control&) {}

void TfrmServicesControlMain::ApplyCaptionRule() {
    const std::string serverExe(service::kServerExe);
    if (auto written = service::FileLastWriteLocal(serverExe)) fServerAge = *written;
    const std::string separator = env_.timeSeparator ? *env_.timeSeparator : service::TimeSeparator();
    SetCaption(service::MainCaption(service::GetFileVersionString(serverExe), fServerAge, separator));
}

void TfrmServicesControlMain::edtHTTPPortKeyPress(ui::Control&, wchar_t& key) {
    const bool digit = key >= L'0' && key <= L'9';
    if (!digit && key != L'\b') key = 0;
}

// No control is bound to these two: they select a page for whoever calls them.
void TfrmServicesControlMain::btnServerParaClick(ui::Control&) { pgc1.SetActivePageIndex(0); }

void TfrmServicesControlMain::btnDBLinkClick(ui::Control&) { pgc1.SetActivePageIndex(1); }

// Empty on purpose: their pages have no tab, so nothing can reach these controls.
void TfrmServicesControlMain::lstReservationsClick(ui::Control&) {}
void TfrmServicesControlMain::lstSslClick(ui::Control&) {}
void TfrmServicesControlMain::btnAddClick(ui::Control&) {}
void TfrmServicesControlMain::btnRemoveClick(ui::Control&) {}
void TfrmServicesControlMain::btn1Click(ui::Control&) {}
void TfrmServicesControlMain::btnAddSSLClick(ui::Control&) {}
void TfrmServicesControlMain::btn2Click(ui::Control&) {}
void TfrmServicesControlMain::btnViewClick(ui::Control&) {}

}  // namespace forms
