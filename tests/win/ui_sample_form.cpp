// A sample form with every control of the toolkit in the built-in style, shown on the screen: its
// status panel, status text and grid must be painted as a user sees them, and the screenshots
// (ui_sample_options.png, ui_sample_grid.png) let the rest of the look be checked by eye.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "support/Screenshot.h"
#include "ui/Grid.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kCellGray = RGB(243, 243, 243);

// GetWindowRect reports the window's rectangle in screen coordinates, so every area handed to
// PaintOf is measured in the same frame whatever the control's parent.
RECT ScreenRectOf(const ui::Control& control) {
    RECT r{};
    GetWindowRect(control.Handle(), &r);
    return r;
}

// Every control receives its parent in the initializer list, and members are built in declaration
// order, so each parent must be declared before its children; for example status comes before line
// and tips, and db before dbBar and grid.
struct SampleForm : ui::Form {
    SampleForm()
        : toolbar(this), status(this), body(this), line(&status), tips(&status), install(&toolbar),
          start(&toolbar), close(&toolbar), pages(&body), options(&pages, "(&1)服务参数"),
          db(&pages, "(&2)数据库连接"), hidden(&pages, "(&4)URL管理"), lists(&pages, "(&5)SSL设置"),
          portLabel(&options), port(&options), record(&options), save(&options), winVer(&options),
          dbBar(&db), newRow(&dbBar), grid(&db), list(&lists), memo(&lists) {
        SetCaption("Orvanta Services Controler 服务版本：V0.0.0.0 (1899-12-30 00:00:00)");
        SetClientSize(742, 366);
        SetPosition(ui::FormPosition::ScreenCenter);
        SetBorderIcons(false, false, false);
        ui::Font yahei{"微软雅黑", 12};
        toolbar.SetFont(yahei);
        toolbar.SetHeight(34);
        toolbar.SetAlign(ui::Align::Top);
        status.SetFont(yahei);
        status.SetColor(kGray);
        status.SetHeight(48);
        status.SetAlign(ui::Align::Top);
        line.SetHeight(2);
        line.SetAlign(ui::Align::Top);
        tips.SetFont(ui::Font{"宋体", 24});
        tips.SetBounds(24, 14, 0, 0);
        tips.SetCaption("服务正在监听... 端口:80");
        body.SetBevel(ui::BevelKind::Lowered);
        body.SetAlign(ui::Align::Client);
        pages.SetFont(yahei);
        pages.SetAlign(ui::Align::Client);
        // The two buttons sit side by side, each 70 pixels wide with a one-pixel gap: install
        // starts at x=4 and start at x=75.
        int x = 4;
        for (auto* b : {&install, &start}) {
            b->SetBounds(x, 1, 70, 32);
            x += 71;
        }
        install.SetCaption("安装服务");
        start.SetCaption("启动");
        start.SetEnabled(false);
        close.SetCaption("服务后台运行 ✖");
        close.SetWidth(108);
        // This button gets only a width, and Align::Right places it along the toolbar's right edge
        // instead of using bounds.
        close.SetAlign(ui::Align::Right);

        portLabel.SetBounds(39, 17, 154, 14);
        portLabel.SetCaption("端口(默认80，通常不要修改)");
        port.SetBounds(39, 39, 153, 24);
        port.SetText("80");
        record.SetBounds(40, 85, 126, 20);
        record.SetCaption("是否记录日志");
        record.SetChecked(true);
        save.SetBounds(40, 123, 152, 30);
        save.SetCaption("保存配置");
        winVer.SetFont(ui::Font{"微软雅黑", 24, RGB(255, 0, 0)});
        winVer.SetBounds(40, 188, 0, 0);
        winVer.SetCaption("Windows 10 64bit (10.0.18362)");

        dbBar.SetHeight(29);
        dbBar.SetAlign(ui::Align::Top);
        newRow.SetBounds(2, 1, 80, 26);
        newRow.SetCaption("增加一行");
        grid.SetAlign(ui::Align::Client);
        grid.SetFont(ui::Font{"iconsfont", 12});
        grid.SetColor(kCellGray);
        grid.SetRowHeight(26);
        grid.SetTitleHeight(26);
        grid.SetEditing(true);
        // The column count must match the seven entries in titles and widths, because the loop
        // below indexes Column(0..6).
        grid.SetCols(7);
        const char* titles[] = {"编号", "描述说明", "类型", "服务地址", "数据库", "用户名", "密码"};
        const int widths[] = {56, 170, 69, 150, 117, 73, 66};
        for (int c = 0; c < 7; ++c) {
            grid.Column(c).title = titles[c];
            grid.Column(c).width = widths[c];
        }
        grid.Column(0).align = ui::TextAlign::Center;
        // Column 2 cells choose from this list; the two filled rows below use "MSSQL" and "SQLite"
        // from it.
        grid.Column(2).pickList = {"MSSQL", "Ora", "Remote", "SQLite", "MSAcc", "FDAC"};
        grid.Column(3).buttonCells = true;
        grid.Column(6).password = true;
        // Three rows are set, but only the first two are filled below, so row 2 stays empty.
        grid.SetRows(3);
        const char* rows[2][7] = {{"0", "主库", "MSSQL", "127.0.0.1", "erp", "sa", "secret"},
                                  {"7", "报表", "SQLite", "report.db", "", "", "pw"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 7; ++c) grid.SetCell(r, c, rows[r][c]);
        list.SetAlign(ui::Align::Client);
        list.AddItem("https://+:443/");
        memo.SetAlign(ui::Align::Bottom);
        memo.SetHeight(60);
        memo.SetReadOnly(true);
        memo.SetWordWrap(false);
        hidden.SetTabVisible(false);
    }

    ui::Panel toolbar, status, body;
    ui::Bevel line;
    ui::Label tips;
    ui::SpeedButton install, start, close;
    ui::PageControl pages;
    ui::TabSheet options, db, hidden, lists;
    ui::Label portLabel;
    ui::Edit port;
    ui::CheckBox record;
    ui::Button save;
    ui::Label winVer;
    ui::Panel dbBar;
    ui::Button newRow;
    ui::Grid grid;
    ui::ListBox list;
    ui::Memo memo;
};

using SampleFormTest = UiTest;

TEST_F(SampleFormTest, EveryControlOnOneFormPaintsWhatAUserSees) {
    host->Hide();
    // The style is applied before the form is constructed, and the test stops here if the style
    // cannot be set.
    ASSERT_TRUE(app.TrySetStyle("Iceberg Classico"));
    SampleForm form;
    form.Show();
    // Above the windows of tests running beside this one, so the screen shows this form.
    SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Page 0 is the options sheet; the status panel and label sit above the pages.
    form.pages.SetActivePageIndex(0);

    // The grey status panel, and the status text drawn on that grey.
    std::optional<testing_support::ScreenPixels> shot;
    testing_support::AreaPaint status, text;
    // Painting happens asynchronously, so the test captures and measures repeatedly until every
    // condition holds. The same conditions are then asserted, so a timeout shows which one failed.
    // For example, a 1000-pixel status area needs more than 500 grey pixels.
    PumpUntil([&] {
        shot = testing_support::CaptureWindowArea(form.Handle());
        if (!shot) return false;
        status = testing_support::PaintOf(*shot, ScreenRectOf(form.status), kGray);
        text = testing_support::PaintOf(*shot, ScreenRectOf(form.tips), kGray);
        return status.background * 2 > status.size && text.background * 4 > text.size && text.ink >= 100;
    });
    // The capture may never succeed, and in that case there is nothing to save or measure.
    ASSERT_TRUE(shot);
    testing_support::SavePng(*shot, testing_support::ScreenshotPath("ui_sample_options"));
    EXPECT_GT(status.background * 2, status.size) << "grey pixels of the status panel";
    EXPECT_GT(text.background * 4, text.size) << "grey pixels behind the status text";
    EXPECT_GE(text.ink, 100) << "text pixels of the status label";

    // The grid's grey cells, with the editor open on one of them.
    form.pages.SetActivePageIndex(1);
    // The current cell is set and the grid focused before typing, so the typed character opens the
    // editor on row 1, column 1 (the second row's description cell).
    form.grid.SetCurrent(1, 1);
    form.grid.SetFocus();
    form.grid.TypeChar(L'x');
    testing_support::AreaPaint cells;
    PumpUntil([&] {
        shot = testing_support::CaptureWindowArea(form.Handle());
        if (!shot) return false;
        cells = testing_support::PaintOf(*shot, ScreenRectOf(form.grid), kCellGray);
        // More than a third of the grid area must be kCellGray: a 30000-pixel grid needs over
        // 10000 such pixels, and at least 100 ink pixels for the text.
        return cells.background * 3 > cells.size && cells.ink >= 100;
    });
    ASSERT_TRUE(shot);
    testing_support::SavePng(*shot, testing_support::ScreenshotPath("ui_sample_grid"));
    EXPECT_GT(cells.background * 3, cells.size) << "grey pixels of the grid";
    EXPECT_GE(cells.ink, 100) << "text pixels of the grid";
    // Four sheets exist, but hidden's tab is switched off, leaving three.
    EXPECT_EQ(form.pages.VisibleTabCaptions().size(), 3u);
}

}  // namespace
}  // namespace ui_test
