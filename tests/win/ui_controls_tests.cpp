// Stock controls on a real form: edit key filtering by reference (paste not filtered), pages with
// hidden tabs and accelerators, control ids, buttons, labels, check boxes, fonts, layout batches and
// what a change sends to the windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "ui/Grid.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

std::string TextOf(HWND h) {
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return platform::Narrow(buf);
}

void PutClipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
}

using ControlsTest = UiTest;

TEST_F(ControlsTest, EditKeyPressFiltersByReferenceButPasteIsNotFiltered) {
    ClipboardTurn turn;
    ui::Edit port(host.get());
    port.SetText("80");
    port.OnKeyPress = [&](ui::Control& sender, wchar_t& key) {
        EXPECT_EQ(&sender, &port);
        if (!((key >= L'0' && key <= L'9') || key == 8)) key = 0;
    };
    SendMessageW(port.Handle(), EM_SETSEL, 2, 2);
    struct Case {
        wchar_t key;
        std::string after;
    };
    const Case cases[] = {{L'8', "808"}, {L'a', "808"}, {L' ', "808"}, {L'-', "808"}, {L'\r', "808"},
                          {0x16 /* Ctrl+V */, "808"}, {8, "80"}, {L'0', "800"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        SendMessageW(port.Handle(), WM_CHAR, c.key, 1);
        EXPECT_EQ(port.Text(), c.after);
    }
    PutClipboard(host->Handle(), L"x-1");
    SendMessageW(port.Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(port.Text(), "800x-1");

    ui::Edit swap(host.get());  // a replaced character goes in instead of the typed one
    swap.OnKeyPress = [](ui::Control&, wchar_t& key) { key = key == L'a' ? L'b' : key; };
    SendMessageW(swap.Handle(), WM_CHAR, L'a', 1);
    EXPECT_EQ(swap.Text(), "b");
}

TEST_F(ControlsTest, PagesWithHiddenTabsKeepAcceleratorsAndCountEveryPage) {
    ui::Panel panel(host.get());
    panel.SetAlign(ui::Align::Client);
    ui::PageControl pages(&panel);
    pages.SetAlign(ui::Align::Client);
    const char* captions[] = {"(&1)服务参数", "(&2)数据库连接", "(&3)服务插件管理", "(&4)URL管理", "(&5)SSL设置", "(&4)其他参数设置"};
    std::vector<std::unique_ptr<ui::TabSheet>> sheets;
    for (const char* c : captions) sheets.push_back(std::make_unique<ui::TabSheet>(&pages, c));
    ASSERT_EQ(pages.PageCount(), 6);
    pages.SetActivePageIndex(5);
    sheets[3]->SetTabVisible(false);
    sheets[4]->SetTabVisible(false);
    EXPECT_EQ(pages.VisibleTabCaptions(),
              (std::vector<std::string>{"(&1)服务参数", "(&2)数据库连接", "(&3)服务插件管理", "(&4)其他参数设置"}));
    EXPECT_EQ(pages.ActivePageIndex(), 5);
    EXPECT_EQ(SendMessageW(pages.Handle(), TCM_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(IsWindowVisible(sheets[5]->Handle()));
    pages.SetActivePageIndex(1);
    EXPECT_EQ(SendMessageW(pages.Handle(), TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(IsWindowVisible(sheets[1]->Handle()));
    EXPECT_FALSE(IsWindowVisible(sheets[5]->Handle()));

    // The user picks the last tab: the page behind it, counted among all pages, becomes active.
    int changes = 0;
    pages.OnChange = [&](ui::Control&) { ++changes; };
    SendMessageW(pages.Handle(), TCM_SETCURSEL, 3, 0);
    NMHDR hdr{pages.Handle(), static_cast<UINT_PTR>(pages.Id()), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(panel.Handle(), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(pages.ActivePageIndex(), 5);
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, ControlsAreRealWindowsFoundByStableIds) {
    ui::Panel bar(host.get());
    ui::Label label(&bar);
    ui::Button button(&bar);
    ui::SpeedButton speed(&bar);
    ui::Edit edit(&bar);
    ui::CheckBox check(&bar);
    std::vector<ui::Control*> all{&bar, &label, &button, &speed, &edit, &check};
    std::set<int> ids;
    for (ui::Control* c : all) {
        EXPECT_EQ(GetDlgCtrlID(c->Handle()), c->Id());
        ids.insert(c->Id());
    }
    EXPECT_EQ(ids.size(), all.size());
    EXPECT_GE(*ids.begin(), 1000);
    speed.SetId(4242);
    EXPECT_EQ(GetDlgItem(bar.Handle(), 4242), speed.Handle());

    wchar_t cls[32];
    const std::pair<ui::Control*, const wchar_t*> classes[] = {{&label, L"Static"}, {&button, L"Button"},
                                                               {&speed, L"Button"}, {&edit, L"Edit"}, {&check, L"Button"}};
    for (const auto& [c, name] : classes) {
        GetClassNameW(c->Handle(), cls, 32);
        EXPECT_EQ(lstrcmpiW(cls, name), 0);
    }
    label.SetCaption("服务未安装，请安装服务");
    speed.SetCaption("             关闭 ✖");
    check.SetCaption("是否记录日志");
    EXPECT_EQ(TextOf(label.Handle()), "服务未安装，请安装服务");
    EXPECT_EQ(TextOf(speed.Handle()), "             关闭 ✖");
    EXPECT_EQ(TextOf(check.Handle()), "是否记录日志");
}

TEST_F(ControlsTest, ButtonsClickCheckBoxesCheckLabelsFitTheirText) {
    ui::SpeedButton speed(host.get());
    ui::Button button(host.get());
    ui::CheckBox check(host.get());
    int speedClicks = 0, buttonClicks = 0;
    speed.OnClick = [&](ui::Control& s) { EXPECT_EQ(&s, &speed); ++speedClicks; };
    button.OnClick = [&](ui::Control&) { ++buttonClicks; };
    SendMessageW(speed.Handle(), BM_CLICK, 0, 0);
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    speed.SetEnabled(false);
    speed.Click();
    SendMessageW(speed.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(speedClicks, 1);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_FALSE(IsWindowEnabled(speed.Handle()));

    EXPECT_FALSE(check.Checked());
    SendMessageW(check.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(check.Checked());
    check.SetChecked(false);
    EXPECT_FALSE(check.Checked());

    ui::Label label(host.get());
    label.SetFont(ui::Font{"宋体", 24});
    label.SetCaption("短");
    int narrow = label.Width();
    label.SetCaption("服务正在监听... 端口:80");
    EXPECT_GT(label.Width(), narrow);
    EXPECT_GE(label.Height(), 20);
    label.SetLeft(8);
    label.SetLeft(label.Left() + 2);
    EXPECT_EQ(label.Left(), 10);
}

// The state refresh sets the same captions and states every second and the status label moves 2 px
// every 150 ms: a value that does not change leaves every window valid, and a moved label leaves
// only the strip it uncovered to repaint.
TEST_F(ControlsTest, UnchangedValuesRepaintNothingAndAMovedLabelOnlyWhatItUncovers) {
    ui::Panel panel(host.get());
    panel.SetBounds(0, 0, 400, 48);
    panel.SetColor(RGB(128, 128, 128));
    ui::Label label(&panel);
    label.SetFont(ui::Font{"宋体", 24});
    label.SetCaption("服务正在监听... 端口:80");
    label.SetLeft(24);
    label.SetTop(14);
    ui::SpeedButton button(host.get());
    button.SetBounds(0, 60, 70, 32);
    button.SetCaption("启动");
    ui::Edit edit(host.get());
    edit.SetBounds(80, 60, 100, 21);
    edit.SetText("80");
    ui::CheckBox check(host.get());
    check.SetBounds(200, 60, 120, 17);
    check.SetCaption("是否记录日志");
    ui::Label hidden(host.get());
    hidden.SetVisible(false);
    int changes = 0;
    edit.OnChange = [&](ui::Control&) { ++changes; };

    const HWND windows[] = {host->Handle(), panel.Handle(), label.Handle(), button.Handle(), edit.Handle(),
                            check.Handle()};
    auto settle = [&] {
        RedrawWindow(host->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        app.ProcessMessages();
    };
    auto dirty = [](HWND h) { return GetUpdateRect(h, nullptr, FALSE) != FALSE; };
    settle();
    for (HWND h : windows) ASSERT_FALSE(dirty(h)) << h;

    label.SetCaption("服务正在监听... 端口:80");
    button.SetCaption("启动");
    button.SetEnabled(true);
    button.SetVisible(true);
    edit.SetEnabled(true);
    edit.SetText("80");
    check.SetCaption("是否记录日志");
    check.SetChecked(false);
    hidden.SetVisible(false);
    panel.SetColor(RGB(128, 128, 128));
    label.SetLeft(label.Left());
    for (HWND h : windows) EXPECT_FALSE(dirty(h)) << h;
    EXPECT_EQ(changes, 0);

    button.SetEnabled(false);  // a change still reaches the window
    EXPECT_FALSE(IsWindowEnabled(button.Handle()));
    EXPECT_TRUE(dirty(button.Handle()));
    settle();

    RECT before{};
    GetWindowRect(label.Handle(), &before);
    MapWindowPoints(HWND_DESKTOP, panel.Handle(), reinterpret_cast<POINT*>(&before), 2);
    label.SetLeft(label.Left() + 2);
    EXPECT_FALSE(dirty(label.Handle()));  // its pixels moved with it
    RECT uncovered{};
    ASSERT_TRUE(GetUpdateRect(panel.Handle(), &uncovered, FALSE));
    EXPECT_EQ(uncovered.left, before.left);
    EXPECT_EQ(uncovered.right, before.left + 2);
    EXPECT_GE(uncovered.top, before.top);
    EXPECT_LE(uncovered.bottom, before.bottom);
}

TEST_F(ControlsTest, ChildrenFollowTheParentFontUntilGivenTheirOwn) {
    ui::Panel panel(host.get());
    ui::Label inherits(&panel);
    ui::Label own(&panel);
    own.SetFont(ui::Font{"宋体", 24});
    panel.SetFont(ui::Font{"微软雅黑", 12});
    EXPECT_EQ(inherits.GetFont().name, "微软雅黑");
    EXPECT_EQ(own.GetFont().name, "宋体");
    ui::Label later(&panel);
    EXPECT_EQ(later.GetFont().name, "微软雅黑");
}

// A window is built by setting the form's font and then each panel's: only a face a window does not
// have yet reaches it, once, and a colour alone reaches no window.
TEST_F(ControlsTest, AFontReachesEachWindowOnceAndAnEqualFontNone) {
    ui::Panel panel(host.get());
    ui::Panel inner(&panel);
    ui::Label label(&inner);
    ui::Edit edit(&panel);
    const HWND subtree[] = {panel.Handle(), inner.Handle(), label.Handle(), edit.Handle()};
    const ui::Font yaHei{"微软雅黑", 12};
    SentMessages sent{WM_SETFONT};

    host->SetFont(host->GetFont());
    EXPECT_EQ(sent.Count(WM_SETFONT), 0);
    panel.SetFont(yaHei);
    for (HWND h : subtree) EXPECT_EQ(sent.Count(WM_SETFONT, h), 1) << h;
    EXPECT_EQ(sent.Count(WM_SETFONT), 4);

    sent.Clear();
    panel.SetFont(yaHei);
    inner.SetFont(yaHei);
    host->SetFont(ui::Font{"宋体", 12});  // the panel has its own font: nothing under it follows
    EXPECT_EQ(sent.Count(WM_SETFONT), 1);
    EXPECT_EQ(sent.Count(WM_SETFONT, host->Handle()), 1);

    sent.Clear();
    panel.SetFont(ui::Font{"微软雅黑", 12, RGB(255, 0, 0)});
    EXPECT_EQ(sent.Count(WM_SETFONT), 0);
    EXPECT_EQ(edit.GetFont().color, RGB(255, 0, 0));
    EXPECT_EQ(inner.GetFont().color, CLR_INVALID);  // given its own font above
}

// The main window's panels are made with their font: the controls made in them are born with it, get
// it once, and share one font object per face.
TEST_F(ControlsTest, APanelMadeWithAFontGivesItToTheControlsMadeInIt) {
    SentMessages sent{WM_SETFONT};
    ui::Panel panel(host.get(), ui::Font{"微软雅黑", 12});
    ui::Label label(&panel);
    ui::Edit edit(&panel);
    ui::Edit elsewhere(host.get());
    EXPECT_EQ(label.GetFont().name, "微软雅黑");
    EXPECT_EQ(sent.Count(WM_SETFONT, label.Handle()), 1);
    EXPECT_EQ(sent.Count(WM_SETFONT, edit.Handle()), 1);
    const auto fontOf = [](HWND h) { return SendMessageW(h, WM_GETFONT, 0, 0); };
    EXPECT_EQ(fontOf(label.Handle()), fontOf(edit.Handle()));
    EXPECT_NE(fontOf(edit.Handle()), fontOf(elsewhere.Handle()));
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(fontOf(edit.Handle())), sizeof lf, &lf);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"微软雅黑");

    sent.Clear();
    host->SetFont(ui::Font{"宋体", 12});  // the panel keeps its own
    EXPECT_EQ(sent.Count(WM_SETFONT, label.Handle()) + sent.Count(WM_SETFONT, edit.Handle()), 0);
    EXPECT_EQ(sent.Count(WM_SETFONT, elsewhere.Handle()), 1);
}

// While a batch holds the layout, changes of aligned children move no other window; its end lays
// out each container once, as the changes would have one by one.
TEST_F(ControlsTest, ALayoutBatchLaysOutOnceAtItsEnd) {
    ui::Panel toolbar(host.get()), status(host.get()), pages(host.get());
    SentMessages sent{WM_WINDOWPOSCHANGING};
    {
        ui::LayoutBatch batch(*host);
        host->SetClientSize(742, 366);
        toolbar.SetHeight(34);
        toolbar.SetAlign(ui::Align::Top);
        status.SetHeight(48);
        status.SetAlign(ui::Align::Top);
        pages.SetAlign(ui::Align::Client);
        EXPECT_EQ(sent.Count(WM_WINDOWPOSCHANGING, pages.Handle()), 0);
        {
            ui::LayoutBatch inner(*host);
            toolbar.SetHeight(30);
        }
        EXPECT_EQ(sent.Count(WM_WINDOWPOSCHANGING, pages.Handle()), 0);  // an inner batch does not end the hold
        toolbar.SetHeight(34);
    }
    EXPECT_EQ(sent.Count(WM_WINDOWPOSCHANGING, pages.Handle()), 1);
    EXPECT_EQ(status.Top(), 34);
    EXPECT_EQ(status.Width(), 742);
    EXPECT_EQ(pages.Top(), 82);
    EXPECT_EQ(pages.Height(), 366 - 82);
    EXPECT_EQ(pages.Width(), 742);
    status.SetHeight(40);  // without a batch the layout follows at once
    EXPECT_EQ(pages.Top(), 74);
}

// Each tab message makes the tab control measure all its tabs again: a change touches only the
// tabs it changes, and choosing the page already shown touches nothing.
TEST_F(ControlsTest, TabsChangeOnlyWhereThePagesChanged) {
    ui::PageControl pages(host.get());
    pages.SetBounds(0, 0, 600, 300);
    SentMessages sent{TCM_INSERTITEMW, TCM_DELETEITEM, TCM_DELETEALLITEMS, TCM_SETCURSEL, WM_WINDOWPOSCHANGING};
    const char* captions[] = {"(&1)服务参数", "(&2)数据库连接", "(&3)服务插件管理", "(&4)URL管理"};
    std::vector<std::unique_ptr<ui::TabSheet>> sheets;
    for (const char* c : captions) sheets.push_back(std::make_unique<ui::TabSheet>(&pages, c));
    EXPECT_EQ(sent.Count(TCM_INSERTITEMW), 4);
    EXPECT_EQ(sent.Count(TCM_DELETEITEM) + sent.Count(TCM_DELETEALLITEMS), 0);

    struct Case {
        const char* name;
        std::function<void()> act;
        int inserts, deletes;
        std::vector<std::string> tabs;
    };
    const Case cases[] = {
        {"a middle page loses its tab", [&] { sheets[1]->SetTabVisible(false); }, 0, 1,
         {"(&1)服务参数", "(&3)服务插件管理", "(&4)URL管理"}},
        {"and gets it back", [&] { sheets[1]->SetTabVisible(true); }, 1, 0,
         {"(&1)服务参数", "(&2)数据库连接", "(&3)服务插件管理", "(&4)URL管理"}},
        {"a caption changes", [&] { sheets[2]->SetCaption("(&3)插件"); }, 1, 1,
         {"(&1)服务参数", "(&2)数据库连接", "(&3)插件", "(&4)URL管理"}},
        {"the same caption again", [&] { sheets[2]->SetCaption("(&3)插件"); }, 0, 0,
         {"(&1)服务参数", "(&2)数据库连接", "(&3)插件", "(&4)URL管理"}},
        {"the first page goes", [&] { sheets.erase(sheets.begin()); }, 3, 4,
         {"(&2)数据库连接", "(&3)插件", "(&4)URL管理"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.Clear();
        c.act();
        EXPECT_EQ(sent.Count(TCM_INSERTITEMW), c.inserts);
        EXPECT_EQ(sent.Count(TCM_DELETEITEM), c.deletes);
        EXPECT_EQ(sent.Count(TCM_DELETEALLITEMS), 0);
        EXPECT_EQ(pages.VisibleTabCaptions(), c.tabs);
    }

    pages.SetActivePageIndex(2);
    EXPECT_EQ(SendMessageW(pages.Handle(), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(IsWindowVisible(sheets[2]->Handle()));
    sent.Clear();
    pages.SetActivePageIndex(2);
    EXPECT_EQ(sent.Count(TCM_INSERTITEMW) + sent.Count(TCM_DELETEITEM) + sent.Count(TCM_SETCURSEL), 0);
    for (const auto& sheet : sheets) EXPECT_EQ(sent.Count(WM_WINDOWPOSCHANGING, sheet->Handle()), 0);
}

// A page that may never be shown costs no windows: its controls keep what they are given and get it
// with their windows when the page is first shown.
TEST_F(ControlsTest, AFormThatHoldsItsWindowsMakesEachOnceWhereItBelongsAndThePagesNotShownLater) {
    SentMessages sent({WM_SETTEXT, WM_SIZE});
    ui::Form form(ui::ChildWindows::AfterOnCreate);
    form.SetClientSize(600, 300);
    ui::Panel bar(&form);
    bar.SetAlign(ui::Align::Top);
    bar.SetHeight(30);
    ui::SpeedButton button(&bar);
    button.SetBounds(2, 1, 70, 26);
    button.SetCaption("启动");
    button.SetEnabled(false);
    ui::PageControl pages(&form);
    pages.SetAlign(ui::Align::Client);
    ui::TabSheet first(&pages, "(&1)服务参数");
    ui::TabSheet second(&pages, "(&2)数据库连接");
    ui::TabSheet later(&pages, "(&5)SSL设置", ui::PageWindow::WhenShown);
    ui::Edit port(&first);
    port.SetBounds(39, 39, 153, 24);
    port.SetText("8080");
    ui::Edit https(&first);
    https.SetBounds(198, 39, 54, 24);
    https.SetVisible(false);
    ui::CheckBox logs(&first);
    logs.SetBounds(40, 85, 126, 17);
    logs.SetCaption("是否记录日志");
    logs.SetChecked(true);
    ui::Label tips(&first);
    tips.SetFont(ui::Font{"宋体", 24});
    tips.SetCaption("服务未安装，请安装服务");
    tips.SetBounds(24, 120, 10, 10);
    ui::Label hidden(&first);
    hidden.SetCaption("HTTPS");
    hidden.SetVisible(false);
    ui::Grid grid(&second);
    grid.SetAlign(ui::Align::Client);
    grid.SetRows(2);
    grid.SetCell(1, 0, "a");
    ui::ListBox list(&later);
    pages.SetActivePageIndex(1);
    pages.SetActivePageIndex(0);

    // While it is built, the controls only hold what they are given.
    const ui::Control* controls[] = {&bar, &button, &pages, &first, &second, &later, &port, &logs, &tips, &grid, &list};
    for (const ui::Control* c : controls) EXPECT_FALSE(c->HasWindow());
    EXPECT_EQ(port.Text(), "8080");
    EXPECT_TRUE(logs.Checked());

    form.CreateHeldWindows();
    const ui::Control* made[] = {&bar, &button, &pages, &first, &port, &logs, &tips};
    for (const ui::Control* c : made) ASSERT_TRUE(c->HasWindow());
    EXPECT_FALSE(second.HasWindow());
    EXPECT_FALSE(grid.HasWindow());
    EXPECT_FALSE(later.HasWindow());
    // A hidden control waits as a page not shown does, until it is shown.
    EXPECT_FALSE(hidden.HasWindow());
    hidden.SetVisible(true);
    ASSERT_TRUE(hidden.HasWindow());
    EXPECT_TRUE(GetWindowLongW(hidden.Handle(), GWL_STYLE) & WS_VISIBLE);
    // Made late, it keeps its place in the tab order among the windows made before it.
    https.SetVisible(true);
    ASSERT_TRUE(https.HasWindow());
    EXPECT_EQ(GetWindow(port.Handle(), GW_HWNDNEXT), https.Handle());
    EXPECT_EQ(GetWindow(https.Handle(), GW_HWNDNEXT), logs.Handle());
    // Each window came with its text, place, state and font; none was set again or moved after.
    const ui::Control* leaves[] = {&button, &port, &logs, &tips, &hidden};
    for (const ui::Control* c : leaves) {
        SCOPED_TRACE(c->Id());
        EXPECT_EQ(sent.Count(WM_SETTEXT, c->Handle()), 0);
        EXPECT_EQ(sent.Count(WM_SIZE, c->Handle()), 1);
        EXPECT_NE(SendMessageW(c->Handle(), WM_GETFONT, 0, 0), 0);
    }
    EXPECT_EQ(TextOf(button.Handle()), "启动");
    EXPECT_FALSE(IsWindowEnabled(button.Handle()));
    EXPECT_EQ(TextOf(port.Handle()), "8080");
    EXPECT_EQ(SendMessageW(logs.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(bar.Width(), 600);
    EXPECT_EQ(pages.Top(), 30);
    EXPECT_EQ(pages.Height(), 270);
    EXPECT_EQ(port.Left(), 39);
    EXPECT_EQ(port.Width(), 153);
    EXPECT_EQ(tips.Left(), 24);
    EXPECT_GT(tips.Width(), 100);  // fitted to its caption before it was made
    EXPECT_EQ(pages.VisibleTabCaptions(), (std::vector<std::string>{"(&1)服务参数", "(&2)数据库连接", "(&5)SSL设置"}));

    // Once the form has appeared, the pages not shown get theirs, hidden and laid out; a page made to
    // wait until shown still waits.
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return grid.HasWindow(); }));
    EXPECT_FALSE(IsWindowVisible(second.Handle()));
    RECT page{};
    GetClientRect(second.Handle(), &page);
    EXPECT_EQ(grid.Width(), page.right);
    EXPECT_EQ(grid.Height(), page.bottom);
    EXPECT_EQ(grid.Cell(1, 0), "a");
    EXPECT_FALSE(later.HasWindow());
    // Asked for its window, a waiting control makes it at once.
    EXPECT_NE(list.Handle(), nullptr);
    EXPECT_TRUE(later.HasWindow());
    EXPECT_FALSE(IsWindowVisible(later.Handle()));
}

TEST_F(ControlsTest, ABevelHasNoWindowItsPanelPaintsItWhereItIs) {
    ui::Panel panel(host.get());
    panel.SetBounds(0, 0, 300, 40);
    panel.SetColor(RGB(128, 128, 128));
    ui::Bevel line(&panel);
    line.SetBounds(10, 5, 100, 2);
    const ui::Style& st = app.CurrentStyle();
    auto pixel = [&](int x, int y) {
        RedrawWindow(host->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(panel.Handle());
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(panel.Handle(), dc);
        return c;
    };
    EXPECT_FALSE(line.HasWindow());
    EXPECT_EQ(pixel(50, 5), st.bevelShadow);
    EXPECT_EQ(pixel(50, 6), st.bevelLight);
    EXPECT_EQ(pixel(50, 8), RGB(128, 128, 128));

    // Moved, it leaves the panel's colour behind; hidden, it leaves nothing.
    line.SetBounds(10, 20, 100, 2);
    EXPECT_EQ(pixel(50, 5), RGB(128, 128, 128));
    EXPECT_EQ(pixel(50, 20), st.bevelShadow);
    line.SetVisible(false);
    EXPECT_EQ(pixel(50, 20), RGB(128, 128, 128));
}

TEST_F(ControlsTest, APageWhoseWindowsWaitMakesThemWhenFirstShown) {
    ui::PageControl pages(host.get());
    pages.SetBounds(0, 0, 600, 300);
    ui::TabSheet first(&pages, "(&1)服务参数");
    ui::TabSheet later(&pages, "(&5)SSL设置", ui::PageWindow::WhenShown);
    ui::Panel bar(&later);
    ui::SpeedButton add(&bar);
    ui::ListBox list(&later);
    ui::Memo memo(&later);
    bar.SetAlign(ui::Align::Top);
    bar.SetHeight(29);
    add.SetCaption("增加");
    add.SetBounds(3, 0, 60, 26);
    add.SetEnabled(false);
    add.SetId(4243);
    memo.SetAlign(ui::Align::Bottom);
    memo.SetHeight(120);
    memo.SetReadOnly(true);
    memo.SetWordWrap(false);
    list.SetAlign(ui::Align::Client);
    const ui::Control* all[] = {&later, &bar, &add, &list, &memo};
    for (const ui::Control* c : all) EXPECT_FALSE(c->HasWindow());
    EXPECT_EQ(pages.VisibleTabCaptions(), (std::vector<std::string>{"(&1)服务参数", "(&5)SSL设置"}));

    pages.SetActivePageIndex(1);
    for (const ui::Control* c : all) ASSERT_NE(c->Handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(later.Handle()));
    EXPECT_FALSE(IsWindowVisible(first.Handle()));
    EXPECT_EQ(GetDlgItem(bar.Handle(), 4243), add.Handle());
    EXPECT_EQ(TextOf(add.Handle()), "增加");
    EXPECT_FALSE(IsWindowEnabled(add.Handle()));
    EXPECT_NE(SendMessageW(add.Handle(), WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(add.Left(), 3);
    EXPECT_EQ(add.Width(), 60);
    EXPECT_EQ(bar.Width(), later.Width());
    EXPECT_EQ(bar.Height(), 29);
    EXPECT_EQ(list.Top(), 29);
    EXPECT_EQ(list.Height(), later.Height() - 29 - 120);
    EXPECT_EQ(memo.Top(), later.Height() - 120);
    const LONG memoStyle = GetWindowLongW(memo.Handle(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & ES_AUTOHSCROLL);

    // Contents that live only in a window make it at once; the page stays hidden.
    ui::TabSheet hidden(&pages, "(&4)URL管理", ui::PageWindow::WhenShown);
    ui::ListBox reservations(&hidden);
    EXPECT_FALSE(reservations.HasWindow());
    reservations.AddItem("http://+:80/");
    ASSERT_NE(reservations.Handle(), nullptr);
    EXPECT_EQ(GetParent(reservations.Handle()), hidden.Handle());
    EXPECT_FALSE(IsWindowVisible(hidden.Handle()));
    EXPECT_EQ(reservations.Count(), 1);
}

TEST_F(ControlsTest, AlignStacksTopPanelsAndFillsTheRest) {
    host->SetClientSize(742, 366);
    ui::Panel toolbar(host.get()), status(host.get()), pages(host.get());
    toolbar.SetHeight(34);
    toolbar.SetAlign(ui::Align::Top);
    status.SetHeight(48);
    status.SetAlign(ui::Align::Top);
    pages.SetAlign(ui::Align::Client);
    EXPECT_EQ(status.Top(), 34);
    EXPECT_EQ(pages.Top(), 82);
    EXPECT_EQ(pages.Height(), 366 - 82);
    EXPECT_EQ(pages.Width(), 742);
    ui::SpeedButton close(&toolbar);
    close.SetWidth(108);
    close.SetAlign(ui::Align::Right);
    EXPECT_EQ(close.Left(), 742 - 108);
    // Margins are kept inside the control's share: the next control aligned beside it starts after them.
    close.SetMargins(1, 1, 1, 1);
    EXPECT_EQ(close.Left(), 742 - 1 - 108);
    EXPECT_EQ(close.Top(), 1);
    EXPECT_EQ(close.Width(), 108);
    EXPECT_EQ(close.Height(), 34 - 2);
    ui::SpeedButton help(&toolbar);
    help.SetWidth(50);
    help.SetAlign(ui::Align::Right);
    EXPECT_EQ(help.Left() + help.Width(), 742 - 110);
    EXPECT_EQ(help.Height(), 34);
}

}  // namespace
}  // namespace ui_test
