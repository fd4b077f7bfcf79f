// The plug-in page: the list filled from the DLLs of the tool's folder, "刷新", the load and unload
// requests with the server's answer, and the commands with no plug-in listed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigFile.h"
#include "forms/PluginPara.h"
#include "mainform_create_fixture.h"
#include "service/Plugins.h"
#include "service/Win32Services.h"
#include "support/Fixtures.h"

namespace mainform_test {
namespace {

class PluginPageTest : public MainFormTest {
protected:
    // Writes the INI file into the current folder and then creates the window, so the window reads
    // this config when it is built. The config has HTTP port 8080 and a section [2] whose Name is
    // stored as ANSI bytes. The first test expects that name back in agdDB cell (0,1) after a
    // fill.
    forms::TfrmServicesControlMain& Form() {
        WriteCurrentFile("MorvantaServer.ini", config::Utf8ToAnsiText(
                         "[ServerConfig]\r\nHTTPPort=8080\r\nRecordLogs=True\r\nAutoStart=True\r\n[2]\r\nName=库\r\n"));
        auto& form = CreateMainForm();
        // These four timers are switched off so that only explicit Fire calls run them.
        // tmrShowXMSDllList keeps whatever state the window's creation gave it, and the first test
        // checks that state.
        for (ui::Timer* t : {&form.tmr1, &form.tmr2, &form.tmr3, &form.tmrAutoStart}) t->SetEnabled(false);
        return form;
    }

    // Copies each fixture plug-in into toolFolder, replacing any file already there. A failed
    // ASSERT_TRUE here ends only this helper and not the calling test; the streamed message names
    // the source path.
    void CopyPlugins() {
        for (const auto& p : testing_support::PluginFixtures()) {
            const std::string from = testing_support::JoinPath(testing_support::FixturesDir(), p.fileName);
            ASSERT_TRUE(CopyFileW(platform::Widen(from).c_str(), platform::Widen(toolFolder + p.fileName).c_str(),
                                  FALSE))
                << from;
        }
    }

    // Lists agdXMS as name -> description, and the names in grid order.
    static std::map<std::string, std::string> Listed(const ui::Grid& g, std::vector<std::string>* order = nullptr) {
        // A name that appears twice keeps only the description of its last row in the map. The
        // optional order vector is what keeps the row sequence and any repeats visible.
        std::map<std::string, std::string> rows;
        for (int r = 0; r < g.Rows(); ++r) {
            rows[g.Cell(r, 0)] = g.Cell(r, 1);
            if (order) order->push_back(g.Cell(r, 0));
        }
        return rows;
    }

    void SetPlugins(forms::TfrmServicesControlMain& form, const std::vector<std::string>& names) {
        // Column 1 is left as the grid holds it. Selecting (0,0) makes the commands act on the
        // first name unless a test moves the selection afterwards.
        form.agdXMS.SetRows(static_cast<int>(names.size()));
        for (size_t i = 0; i < names.size(); ++i) form.agdXMS.SetCell(static_cast<int>(i), 0, names[i]);
        form.agdXMS.SetCurrent(0, 0);
    }
};

TEST_F(PluginPageTest, FillListsThePluginFilesWithTheirDescriptions) {
    CopyPlugins();
    ASSERT_TRUE(CopyFileW(  // a DLL that is no plug-in, wherever the search puts it, leaves no row
        platform::Widen(testing_support::JoinPath(testing_support::FixturesDir(), "NotAPlugin.dll")).c_str(),
        platform::Widen(toolFolder + "NotAPlugin.dll").c_str(), FALSE));
    auto& form = Form();
    EXPECT_TRUE(form.tmrShowXMSDllList.Enabled());  // armed by the window's creation
    // Fills agdDB from the INI file, so cell (0,1) holds the saved name before it is overwritten
    // with "unsaved". The later check for the saved name shows that the fill reloaded the page
    // instead of keeping the edit.
    form.LoadDBConnections();
    form.agdDB.SetCell(0, 1, "unsaved");            // the fill reloads the database page too

    // A single tick performs the whole fill. The check below it expects the timer to switch itself
    // off, so a second fill needs the timer armed again.
    form.tmrShowXMSDllList.Fire();

    EXPECT_FALSE(form.tmrShowXMSDllList.Enabled());
    std::vector<std::string> order;
    const auto listed = Listed(form.agdXMS, &order);
    // NotAPlugin.dll must not appear. _Long.dll expects only the first 255 characters of the
    // fourth fixture's comments, and _NoVersion.dll expects an empty description.
    std::map<std::string, std::string> expected = {
        {"_Ascii.dll", "Plain ASCII plug-in"},
        {"_Chinese.dll", "库存管理插件"},
        {"_Padded.dll", "padded comment"},
        {"_Long.dll", std::string(testing_support::PluginFixtures()[3].comments).substr(0, 255)},
        {"_NoVersion.dll", ""},
        {"_ORM_Stock.dll", "ORM 库存"},
    };
    EXPECT_EQ(listed, expected);
    // The rows keep the order of the folder search.
    std::vector<std::string> searched;
    // Rebuilds the expected order independently of the form. ListDllFiles returns full paths under
    // toolFolder, substr cuts off the folder prefix, and IsPluginFileName keeps the same names the
    // list shows.
    for (const std::string& path : service::ListDllFiles(toolFolder)) {
        const std::string name = path.substr(toolFolder.size());
        if (service::IsPluginFileName(name)) searched.push_back(name);
    }
    EXPECT_EQ(order, searched);
    // Guards the order comparison against passing on two empty lists, and makes sure a row 0
    // exists for the selection checks that follow.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(form.agdXMS.Row(), 0);
    EXPECT_EQ(form.agdXMS.Col(), 0);
    EXPECT_EQ(form.agdDB.Cell(0, 1), "库");
    EXPECT_TRUE(dialogs.calls.empty());

    // "刷新" only arms the timer; the next fill sees files added and removed.
    ASSERT_TRUE(DeleteFileW(platform::Widen(toolFolder + "_Ascii.dll").c_str()));
    // _Report.DLL is a copy of _Padded.dll, so it must show the same description. Its upper-case
    // extension must still be found by the fill.
    ASSERT_TRUE(CopyFileW(platform::Widen(toolFolder + "_Padded.dll").c_str(),
                          platform::Widen(toolFolder + "_Report.DLL").c_str(), FALSE));
    form.btn5.Click();
    EXPECT_TRUE(form.tmrShowXMSDllList.Enabled());
    // The click has only armed the timer, so the grid still shows the old list, including the
    // deleted _Ascii.dll.
    EXPECT_EQ(Listed(form.agdXMS), expected);
    form.tmrShowXMSDllList.Fire();
    expected.erase("_Ascii.dll");
    expected["_Report.DLL"] = "padded comment";
    EXPECT_EQ(Listed(form.agdXMS), expected);
}

// The non-plug-in DLL is copied after the window exists, so only the explicit Fire below lists the
// folder.
TEST_F(PluginPageTest, NoPluginLeavesAnEmptyListAndTheCommandsDoNothing) {
    auto& form = Form();
    ASSERT_TRUE(CopyFileW(
        platform::Widen(testing_support::JoinPath(testing_support::FixturesDir(), "NotAPlugin.dll")).c_str(),
        platform::Widen(toolFolder + "NotAPlugin.dll").c_str(), FALSE));
    form.tmrShowXMSDllList.Fire();
    EXPECT_EQ(form.agdXMS.Rows(), 0);
    // A current row of -1 means no row is selected, so the commands below have no name to act on.
    EXPECT_EQ(form.agdXMS.Row(), -1);

    // Both buttons are enabled by hand so the clicks reach their handlers. The test expects the
    // handlers to find no name and send no request, show no box, and open no frmPluginPara.
    form.btnLoadXMS.SetEnabled(true);
    form.btnUnLoadXMS.SetEnabled(true);
    form.btnLoadXMS.Click();
    form.btnUnLoadXMS.Click();
    form.btn4.Click();
    EXPECT_TRUE(fakes.http.urls.empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(forms::frmPluginPara, nullptr);
}

TEST_F(PluginPageTest, LoadAndUnloadRequests) {
    // Each case pairs a port-box text and a selected name with the exact load and unload URLs. A
    // name containing "_orm_" in any letter case selects the xmsorm endpoints with aconnno=6;
    // "_orm.dll" does not, so it uses xms with an empty ainf.
    struct Case {
        const char* port;
        const char* name;
        const char* load;
        const char* unload;
    } cases[] = {
        {"8080", "_report.dll", "http://127.0.0.1:8080/morvanta/xservice/xms?adll=_report.dll&ainf=",
         "http://127.0.0.1:8080/morvanta/xservice/xmsunload?adll=_report.dll"},
        {"80", "_ORM_Stock.dll", "http://127.0.0.1:80/morvanta/xservice/xmsorm?adll=_ORM_Stock.dll&aconnno=6",
         "http://127.0.0.1:80/morvanta/xservice/xmsormunload?adll=_ORM_Stock.dll"},
        {"80", "_orm.dll", "http://127.0.0.1:80/morvanta/xservice/xms?adll=_orm.dll&ainf=",
         "http://127.0.0.1:80/morvanta/xservice/xmsunload?adll=_orm.dll"},
        {"80", "_a_orm_b.dll", "http://127.0.0.1:80/morvanta/xservice/xmsorm?adll=_a_orm_b.dll&aconnno=6",
         "http://127.0.0.1:80/morvanta/xservice/xmsormunload?adll=_a_orm_b.dll"},
        {"80", "_orm_.dll", "http://127.0.0.1:80/morvanta/xservice/xmsorm?adll=_orm_.dll&aconnno=6",
         "http://127.0.0.1:80/morvanta/xservice/xmsormunload?adll=_orm_.dll"},
        // The name's ANSI bytes (code page 936 here) escaped; the port text without its blanks.
        {"", " _my plug&in.dll", "http://127.0.0.1:/morvanta/xservice/xms?adll=%20_my%20plug%26in.dll&ainf=",
         "http://127.0.0.1:/morvanta/xservice/xmsunload?adll=%20_my%20plug%26in.dll"},
        {"19102 ", "_插件 a&b.dll", "http://127.0.0.1:19102/morvanta/xservice/xms?adll=_%B2%E5%BC%FE%20a%26b.dll&ainf=",
         "http://127.0.0.1:19102/morvanta/xservice/xmsunload?adll=_%B2%E5%BC%FE%20a%26b.dll"},
    };
    // Form sets the port to 8080, but each case overwrites the port box before clicking. The
    // request therefore uses the box's current text and not the saved config.
    auto& form = Form();
    form.btnLoadXMS.SetEnabled(true);
    form.btnUnLoadXMS.SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.edtHTTPPort.SetText(c.port);
        SetPlugins(form, {"_first.dll", c.name});
        // Selects the second row's description column. The request must still use column 0 of the
        // current row, so "_first.dll" never appears in a URL.
        form.agdXMS.SetCurrent(1, 1);
        fakes.http.urls.clear();
        dialogs.calls.clear();
        // Answers are keyed by the exact URL. A request with any other URL gets no scripted
        // answer, and the URL comparison below would then fail.
        fakes.http.answers[c.load] = "加载成功";
        // 0xFF and 0xFE are invalid in UTF-8. The box is expected to show each of them as its own
        // U+FFFD (EF BF BD), which makes two replacements for the two bytes.
        fakes.http.answers[c.unload] = "bad \xFF\xFE utf-8";

        form.btnLoadXMS.Click();
        form.btnUnLoadXMS.Click();

        // One request per click, the load request before the unload request, with nothing in
        // between.
        EXPECT_EQ(fakes.http.urls, (std::vector<std::string>{c.load, c.unload}));
        ASSERT_EQ(dialogs.calls.size(), 2u);
        EXPECT_EQ(dialogs.calls[0].text, "加载成功");
        EXPECT_EQ(dialogs.calls[1].text, "bad \xEF\xBF\xBD\xEF\xBF\xBD utf-8");
        for (const auto& box : dialogs.calls) {
            EXPECT_EQ(box.caption, "服务监控工具");
            EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK));
        }
        // Neither command refills the grid, so it keeps the two rows SetPlugins wrote.
        EXPECT_EQ(form.agdXMS.Rows(), 2);  // the list is not refilled
    }
}

TEST_F(PluginPageTest, EmptyNameOrFailedRequest) {
    auto& form = Form();
    form.btnLoadXMS.SetEnabled(true);
    // An empty name and a blank-only name both count as no name, so neither a request nor a box
    // follows.
    for (const char* blank : {"", "   "}) {
        SetPlugins(form, {blank});
        form.btnLoadXMS.Click();
        EXPECT_TRUE(fakes.http.urls.empty());
        EXPECT_TRUE(dialogs.calls.empty());
    }
    SetPlugins(form, {"_x.dll"});
    // No answer is scripted for this URL. The box is still shown, and its text is empty.
    form.btnLoadXMS.Click();  // nothing answers: an empty box
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "");
}

TEST_F(PluginPageTest, PluginGridIsNotEditable) {
    auto& form = Form();
    SetPlugins(form, {"_a.dll"});
    // The window must be shown before the grid can be asked to open an editor.
    form.Show();
    form.agdXMS.OpenEditor();
    EXPECT_FALSE(form.agdXMS.IsEditing());
    // A typed character must not reach the cell, because no editor opened.
    form.agdXMS.TypeChar(L'x');
    EXPECT_EQ(form.agdXMS.Cell(0, 0), "_a.dll");
}

}  // namespace
}  // namespace mainform_test
