// The application object: forms and the main form, the loops (main, modal, ProcessMessages),
// timers that tick whatever happens to the application window, the error box and the style.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "ui_fixture.h"

namespace ui_test {
namespace {

using ApplicationTest = UiTest;

// ShowModal runs its own loop that keeps dispatching timer ticks and disables the host window
// meanwhile. SetModalResult ends the loop and becomes its return value. Afterwards the host is
// enabled again and the dialog is no longer showing.
TEST_F(ApplicationTest, ModalLoopKeepsDispatchingTimersAndDisablesTheOtherWindows) {
    ui::Form dialog;
    dialog.SetCaption("插件参数设置");
    dialog.SetClientSize(438, 366);
    dialog.SetPosition(ui::FormPosition::DesktopCenter);
    // Counts OnShow calls, to check that one ShowModal shows the dialog exactly once.
    int shows = 0;
    dialog.OnShow = [&](ui::Control&) { ++shows; };
    ui::Timer tick;
    tick.SetInterval(20);
    int ticks = 0;
    bool hostDisabledMeanwhile = false;
    tick.OnTimer = [&](ui::Timer&) {
        if (++ticks == 5) {
            // Read inside the loop, because the host must be enabled again once ShowModal returns.
            hostDisabledMeanwhile = !IsWindowEnabled(host->Handle());
            dialog.SetModalResult(IDOK);
        }
    };
    EXPECT_EQ(dialog.ShowModal(), IDOK);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(hostDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(host->Handle()));
    EXPECT_FALSE(dialog.Showing());

    // Closing the dialog (its close box) ends the loop with the cancel result.
    ticks = 0;
    // The same dialog is reused. A WM_CLOSE sent on the second tick ends the loop with IDCANCEL,
    // with no SetModalResult call.
    tick.OnTimer = [&](ui::Timer&) {
        if (++ticks == 2) SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
}

// An exception from a timer or click handler is caught by the application and shown in an error
// box with the tool's caption. A period is always appended, even after a full stop, so "结束了。"
// becomes "结束了。.". The loop keeps dispatching throughout.
TEST_F(ApplicationTest, AnErrorInAHandlerReachesTheErrorBoxAndTheLoopGoesOn) {
    ui::Timer failing;
    failing.SetInterval(10);
    int ticks = 0;
    failing.OnTimer = [&](ui::Timer&) {
        ++ticks;
        if (ticks == 1) throw std::runtime_error("'' is not a valid boolean value");
        if (ticks == 2) throw std::runtime_error("结束了。");
    };
    ui::Button button(host.get());
    button.OnClick = [](ui::Control&) { throw std::logic_error("boom"); };
    // Four ticks ensure both throwing ticks were handled before the click, so the boxes come in a
    // fixed order.
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 4; }));
    // BM_CLICK goes through the button's window procedure, the same route a real press takes to
    // OnClick.
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    // Two more ticks after the click show the loop went on after the third error.
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 6; }));

    auto boxes = dialogs.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    const char* texts[] = {"'' is not a valid boolean value.", "结束了。.", "boom."};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].text, texts[i]);
        EXPECT_EQ(boxes[i].caption, "服务监控工具");
        EXPECT_EQ(boxes[i].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
}

// A paint handler that fails is reported once; its window is not left to ask for paint again at once
// and for ever, which would keep every other window of the thread (a message box) from painting.
TEST_F(ApplicationTest, AFailedPaintIsReportedOnceAndLeavesNothingToPaint) {
    int paints = 0;
    host->OnMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg != WM_PAINT) return false;
        ++paints;
        throw std::runtime_error("paint failed");
    };
    // Marks the whole host invalid so that a WM_PAINT is generated.
    InvalidateRect(host->Handle(), nullptr, TRUE);
    MSG msg;
    // Capped at 50 messages. If the failed paint left the window invalid, WM_PAINT would keep
    // returning and paints would exceed one. Each message goes through app.HandleMessage.
    for (int i = 0; i < 50 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) app.HandleMessage(msg);
    // Removed before the checks so that no later paint throws.
    host->OnMessage = nullptr;
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1u);
    // A false result means the update region was validated despite the exception.
    EXPECT_FALSE(GetUpdateRect(host->Handle(), nullptr, FALSE));
}

// The first tick throws and opens the error box, which is scripted to pump for 200 ms. whileOpen
// records the tick count while the box is open, and more than three ticks at 15 ms proves the
// timer kept running.
TEST_F(ApplicationTest, TimersTickWhileTheErrorBoxIsOpenAndEnablingTwiceChangesNothing) {
    ui::Timer timer;
    timer.SetInterval(15);
    int ticks = 0, ticksWhileOpen = -1;
    timer.OnTimer = [&](ui::Timer&) {
        if (++ticks == 1) throw std::runtime_error("first");
    };
    dialogs.pumpMilliseconds = 200;
    dialogs.whileOpen = [&](const testing_support::DialogCall&) { ticksWhileOpen = ticks; };
    ASSERT_TRUE(PumpUntil([&] { return ticksWhileOpen >= 0; }));
    EXPECT_GT(ticksWhileOpen, 3);

    // Disabling twice must simply leave the timer stopped: no tick arrives over a 60 ms sleep,
    // four intervals long.
    timer.SetEnabled(false);
    timer.SetEnabled(false);
    int before = ticks;
    Sleep(60);
    app.ProcessMessages();
    EXPECT_EQ(ticks, before);
    // Enabling twice must leave a running timer that ticks again.
    timer.SetEnabled(true);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return ticks > before; }));
}

// Throws from OnCreate after marking itself created, to check that CreateForm still keeps and
// registers the form.
struct FailingForm : ui::Form {
    FailingForm() {
        OnCreate = [this](ui::Control&) {
            created = true;
            throw std::runtime_error("'x' is not a valid boolean value");
        };
    }
    bool created = false;
};

// Counts OnDestroy calls through a pointer; while the pointer is null, nothing is counted.
struct PlainForm : ui::Form {
    PlainForm() {
        OnDestroy = [this](ui::Control&) {
            if (destroyed) ++*destroyed;
        };
    }
    int* destroyed = nullptr;
};

// The first form created becomes the main form even though its OnCreate threw, and the error
// reaches the box with a period added. A second form does not replace it, is owned by the main
// form's window, and is destroyed once by ReleaseForm.
TEST_F(ApplicationTest, CreateFormRunsOnCreateAndAnErrorThereKeepsTheForm) {
    auto* main = app.CreateForm<FailingForm>();
    EXPECT_TRUE(main->created);
    EXPECT_EQ(app.MainForm(), main);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "'x' is not a valid boolean value.");

    int destroyed = 0;
    auto* second = app.CreateForm<PlainForm>();
    second->destroyed = &destroyed;
    EXPECT_EQ(app.MainForm(), main);
    EXPECT_EQ(GetWindow(second->Handle(), GW_OWNER), main->Handle());
    app.ReleaseForm(second);
    EXPECT_EQ(destroyed, 1);
}

// Run shows the main form and loops until the timer closes it, which terminates the application.
// Showing is read from inside the loop. DestroyForms destroys the main form once and clears
// MainForm.
TEST_F(ApplicationTest, RunShowsTheMainFormAndClosingItEndsTheLoop) {
    auto* main = app.CreateForm<PlainForm>();
    int destroyed = 0;
    main->destroyed = &destroyed;
    main->SetClientSize(742, 366);
    main->SetPosition(ui::FormPosition::ScreenCenter);
    main->SetBorderIcons(false, false, false);
    // With all three border icons off, WS_SYSMENU must be gone from the style.
    EXPECT_EQ(GetWindowLongW(main->Handle(), GWL_STYLE) & WS_SYSMENU, 0);
    bool shownInLoop = false;
    ui::Timer closer;
    closer.SetInterval(30);
    closer.OnTimer = [&](ui::Timer&) {
        shownInLoop = main->Showing();
        main->Close();
    };
    app.Run();
    EXPECT_TRUE(shownInLoop);
    EXPECT_TRUE(app.Terminated());
    RECT r;
    GetClientRect(main->Handle(), &r);
    EXPECT_EQ(r.right, 742);
    EXPECT_EQ(r.bottom, 366);
    app.DestroyForms();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(app.MainForm(), nullptr);
}

// With SetShowMainForm(false), Run loops without showing the main form. The timer disables itself
// before Terminate so it cannot fire again, and Terminate alone ends Run.
TEST_F(ApplicationTest, HiddenMainFormAndTerminateFromATimer) {
    auto* main = app.CreateForm<PlainForm>();
    app.SetShowMainForm(false);
    ui::Timer stop;
    stop.SetInterval(20);
    stop.OnTimer = [&](ui::Timer& t) {
        t.SetEnabled(false);
        app.Terminate();
    };
    app.Run();
    EXPECT_FALSE(main->Showing());
}

// The single-instance guard replaces the application window's procedure before any form exists
// and forwards what it does not know; timers and messages must not care.
LRESULT CALLBACK ForwardingHook(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Shared between the test and the hook: the replaced procedure, the registered message the hook
// swallows, and its hit count.
WNDPROC g_oldProc = nullptr;
UINT g_hookMessage = 0;
int g_hookHits = 0;

// Swallows only g_hookMessage, counting it and returning 0. Every other message goes through
// CallWindowProcW to the saved procedure, so timers keep working.
LRESULT CALLBACK ForwardingHook(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == g_hookMessage) {
        ++g_hookHits;
        return 0;
    }
    return CallWindowProcW(g_oldProc, hwnd, msg, wp, lp);
}

// The application window's procedure is replaced. Both timer ticks and exactly one hook hit must
// arrive, and title and extended-style changes must still work under the hook.
TEST_F(ApplicationTest, TheApplicationWindowToleratesBeingSubclassed) {
    g_hookMessage = RegisterWindowMessageW(L"MorvantaUiTestHook");
    g_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(app.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForwardingHook)));
    ASSERT_NE(g_oldProc, nullptr);
    ui::Timer timer;
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](ui::Timer&) { ++ticks; };
    PostMessageW(app.Handle(), g_hookMessage, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3 && g_hookHits == 1; }));
    app.SetTitle("服务监控工具");
    SetWindowLongW(app.Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(app.Handle(), GWL_EXSTYLE), WS_EX_TOOLWINDOW);
    // The old procedure is restored before teardown, so the window stops routing through a hook
    // whose globals outlive the test.
    SetWindowLongPtrW(app.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldProc));
    EXPECT_TRUE(IsWindow(app.Handle()));
}

// TrySetStyle reports an unknown name in an error box and returns false, while an exact name
// succeeds and becomes CurrentStyle.
TEST_F(ApplicationTest, StyleByNameAndMessageBoxes) {
    EXPECT_FALSE(app.TrySetStyle("Iceberg Classic"));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "Style 'Iceberg Classic' not found.");
    EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(app.TrySetStyle("Iceberg Classico"));
    EXPECT_EQ(app.CurrentStyle().name, "Iceberg Classico");

    dialogs.calls.clear();
    // MessageBox returns the scripted answers in order. Once they run out, the default button
    // counts, which is IDNO under MB_DEFBUTTON2.
    dialogs.answers = {IDYES};
    EXPECT_EQ(app.MessageBox("是否删除当前行数据库连接配置？", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
    EXPECT_EQ(app.MessageBox("x", "提示", MB_YESNO | MB_DEFBUTTON2), IDNO);  // nobody pressed: the default button
    // ShowMessage uses the tool's caption and plain MB_OK, even for empty text.
    app.ShowMessage("");
    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[0].caption, "提示");
    EXPECT_EQ(dialogs.calls[2].caption, "服务监控工具");
    EXPECT_EQ(dialogs.calls[2].flags, static_cast<UINT>(MB_OK));

    // Each scripted folder is returned once, then nullopt once the list is empty. The dialog is
    // owned by the application window.
    dialogs.folders = {std::string("C:\\reports")};
    EXPECT_EQ(app.BrowseForFolder("请选择文件保存的路径"), std::optional<std::string>("C:\\reports"));
    EXPECT_EQ(app.BrowseForFolder("请选择文件保存的路径"), std::nullopt);
    EXPECT_EQ(dialogs.calls.back().owner, app.Handle());
}

// Click takes an item index that counts the separator, so index 2 is the quit item, and clicking
// the separator calls nothing. Tag stores an integer as given.
TEST_F(ApplicationTest, TrayIconAndPopupMenu) {
    ui::TrayIcon tray(host.get());
    ui::PopupMenu menu;
    int shown = 0, quit = 0;
    menu.Add("显示...", [&] { ++shown; });
    menu.Add("-");
    menu.Add("退出程序", [&] { ++quit; });
    tray.SetPopupMenu(&menu);
    tray.OnDblClick = [&] { ++shown; };
    tray.SetVisible(true);
    EXPECT_TRUE(tray.Visible());
    tray.SetTag(123);
    EXPECT_EQ(tray.Tag(), 123);
    menu.Click(2);
    EXPECT_EQ(quit, 1);
    menu.Click(1);  // the separator does nothing
    EXPECT_EQ(shown, 0);
    tray.SetVisible(false);
    EXPECT_FALSE(tray.Visible());
}

}  // namespace
}  // namespace ui_test
