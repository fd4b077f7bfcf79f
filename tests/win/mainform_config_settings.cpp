// The settings saves: the options page, the other-parameters page with its folder chooser, and what
// every save of the configuration file shows when the file cannot be written (read-only, locked).
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigFile.h"
#include "config/IniText.h"
#include "mainform_create_fixture.h"

namespace mainform_test {
namespace {

using testing_support::ReadFileBytes;

// The configuration file's name; Form() writes it into the fixture's current folder, and every
// read or block uses currentFolder + kFile.
constexpr char kFile[] = "MorvantaServer.ini";
// The starting text in UTF-8. Form() writes it through Utf8ToAnsiText, and FileBytes() reads it
// back through the ANSI code page, so a run that writes nothing must give kStart again. The
// switches are stored as "True" here, not in the -1/0 form that an options save writes.
constexpr char kStart[] =
    "[ServerConfig]\r\nHTTPPort=8080\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\nWebServicePort=8080\r\n"
    "RecordLogs=True\r\nAutoStart=True\r\n[0]\r\nName=主库\r\n";

// Adds to the fixture a window that is already loaded from a chosen file text.
class SettingsTest : public MainFormTest {
protected:
    // The file must exist before CreateMainForm, because creation reads it. The five timers are
    // then switched off so their handlers cannot run between a test's steps. LoadDBConnections
    // then fills agdDB, which the database save reads.
    forms::TfrmServicesControlMain& Form(const std::string& text = kStart) {
        WriteCurrentFile(kFile, config::Utf8ToAnsiText(text));
        auto& form = CreateMainForm();
        for (ui::Timer* t : {&form.tmr1, &form.tmr2, &form.tmr3, &form.tmrAutoStart, &form.tmrShowXMSDllList})
            t->SetEnabled(false);
        form.LoadDBConnections();
        return form;
    }
    // The file as the tool reads it (from the ANSI code page).
    std::string FileBytes() const { return config::ReadWholeTextFile(currentFolder + kFile); }
};

// Only the five entries the options page owns are rewritten, each on its own line. WebServicePort
// and the [0] section come out byte for byte. An empty box writes "HTTPSPort=", and " 7777 " is
// written untrimmed. An unchecked box writes 0, and a checked one writes -1 in place of "True".
TEST_F(SettingsTest, OptionsSaveWritesTheFiveEntriesInPlace) {
    auto& form = Form();
    form.edtHTTPPort.SetText("9090");
    form.edtHttpsPort.SetText("");
    form.edtWebsocketPort.SetText(" 7777 ");
    // Hiding the WebSocket box does not keep its text out of the save.
    form.edtWebsocketPort.SetVisible(false);
    form.chkRecordLogs.SetChecked(false);
    form.chkAutoStart.SetChecked(true);

    form.btnSaveOptions.Click();

    const std::string expected =
        "[ServerConfig]\r\nHTTPPort=9090\r\nHTTPSPort=\r\nWebSocketPort= 7777 \r\nWebServicePort=8080\r\n"
        "RecordLogs=0\r\nAutoStart=-1\r\n[0]\r\nName=主库\r\n";
    // The in-memory text and the file must agree after a successful save.
    EXPECT_EQ(form.FConfigIni.Text(), expected);
    EXPECT_EQ(config::ReadWholeTextFile(currentFolder + kFile), expected);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
    EXPECT_EQ(dialogs.calls[0].caption, "提示");
    EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK));
    // The options save sends no HTTP request; a database save that succeeds sends exactly one (see
    // the failed-write test).
    EXPECT_TRUE(fakes.http.urls.empty());
}

// The folder dialog fills only the button cell of row 0, and neither saves the file nor shows a
// message box.
TEST_F(SettingsTest, FolderChooserFillsTheButtonsCellOnly) {
    using Kind = testing_support::DialogCall::Kind;
    auto& form = Form();
    // Column 1 must show cell buttons, or ClickButton below would have no button to press.
    ASSERT_TRUE(form.agdOtherPara.Column(1).buttonCells);

    // Each browse call takes the next queued answer. The chosen path comes back with its leading
    // spaces and trailing tab removed.
    dialogs.folders.push_back(std::string("  C:\\报告\\图片 \t"));
    form.agdOtherPara.ClickButton(0, 1);
    EXPECT_EQ(form.agdOtherPara.Cell(0, 1), "C:\\报告\\图片");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, Kind::BrowseForFolder);
    EXPECT_EQ(dialogs.calls[0].text, "请选择文件保存的路径");
    EXPECT_EQ(dialogs.calls[0].owner, ui::Application::Instance().Handle());

    // A std::nullopt answer acts as a cancelled dialog, and the cell keeps its previous value.
    dialogs.folders.push_back(std::nullopt);  // cancelled
    form.agdOtherPara.ClickButton(0, 1);
    EXPECT_EQ(form.agdOtherPara.Cell(0, 1), "C:\\报告\\图片");

    form.agdOtherPara.SetRows(2);
    // The handler is called directly for row 1. The call count stays at the two browse calls made
    // so far, so no dialog opened for this row.
    form.agdOtherParaButtonClick(form.agdOtherPara, 1, 1);  // a button in another row does nothing
    EXPECT_EQ(dialogs.calls.size(), 2u);

    EXPECT_EQ(FileBytes(), kStart);  // nothing saved
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

// ReportImageURL is absent from kStart, so the first save appends it as the last entry of
// [ServerConfig], before "[0]". The value " D:\img " is written with its spaces kept.
TEST_F(SettingsTest, OtherParametersSave) {
    auto& form = Form();
    form.agdOtherPara.SetCell(0, 1, " D:\\img ");
    form.btnSaveReportImageURL.Click();
    std::string expected =
        "[ServerConfig]\r\nHTTPPort=8080\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\nWebServicePort=8080\r\n"
        "RecordLogs=True\r\nAutoStart=True\r\nReportImageURL= D:\\img \r\n[0]\r\nName=主库\r\n";
    EXPECT_EQ(config::ReadWholeTextFile(currentFolder + kFile), expected);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "保存成功！");

    // A later save replaces the value in place; the key is the trimmed text before "【".
    form.agdOtherPara.SetCell(0, 0, " ReportImageURL 【报告库图片路径】");
    form.agdOtherPara.SetCell(0, 1, "E:\\");
    form.btnSaveReportImageURL.Click();
    // 8 is the length of " D:\img " (space, D, colon, backslash, i, m, g, space). The entry is
    // replaced where it stands, not appended a second time.
    expected.replace(expected.find(" D:\\img "), 8, "E:\\");
    EXPECT_EQ(config::ReadWholeTextFile(currentFolder + kFile), expected);
}

// Every one of these four key cells is refused: a name with no "【", nothing before "【", only
// spaces before it, and an empty cell. Each gets one warning box, and neither the memory text nor
// the file changes.
TEST_F(SettingsTest, OtherParametersSaveRefusesAnEmptyKey) {
    for (const char* first : {"ReportImageURL", "【报告库图片路径】", "  【x】", ""}) {
        SCOPED_TRACE(first);
        auto& form = Form();
        form.agdOtherPara.SetCell(0, 0, first);
        form.agdOtherPara.SetCell(0, 1, "D:\\img");
        form.btnSaveReportImageURL.Click();
        EXPECT_EQ(form.FConfigIni.Text(), kStart);
        EXPECT_EQ(FileBytes(), kStart);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_NE(dialogs.calls[0].text, "保存成功！");
        EXPECT_EQ(dialogs.calls[0].caption, "提示");
        EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        // Reset drops the window so the next Form() creates a fresh one. Clearing the calls keeps
        // the one-box count per case.
        ui::Application::Instance().Reset();
        dialogs.calls.clear();
    }
}

// Makes the configuration file unwritable while it lives.
class Blocker {
public:
    // A lock opens the file with share mode 0, so any other open of it fails while the handle is
    // held. Otherwise the file is marked read-only.
    Blocker(const std::string& path, bool lock) : path_(platform::Widen(path)) {
        if (lock) {
            handle_ = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        } else {
            SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY);
        }
    }
    ~Blocker() { Release(); }
    Blocker(const Blocker&) = delete;
    Blocker& operator=(const Blocker&) = delete;
    // Tests assert this before saving, so a block that silently failed cannot let the save succeed
    // and hide the error path.
    bool Active(bool lock) const {
        return lock ? handle_ != INVALID_HANDLE_VALUE
                    : (GetFileAttributesW(path_.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
    }
    // Release can be called more than once: the handle is reset to invalid, so the destructor
    // after an explicit Release closes nothing twice. Setting FILE_ATTRIBUTE_NORMAL clears the
    // read-only mark in both modes.
    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

private:
    std::wstring path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Each of the three saves is run against a read-only file and a locked file. The change stays in
// memory after the failed write and is written by the next save that succeeds.
TEST_F(SettingsTest, FailedWriteIsReportedAndTheChangeWaitsForTheNextSave) {
    // section, key and value name the entry the change should set. database marks the
    // connections-grid save, which also reloads the grid and sends a request once it succeeds.
    struct Save {
        const char* name;
        std::function<void(forms::TfrmServicesControlMain&)> change;
        std::function<void(forms::TfrmServicesControlMain&)> press;
        const char* section;
        const char* key;
        const char* value;
        bool database;
    } saves[] = {
        {"options", [](auto& f) { f.edtHTTPPort.SetText("9191"); },
         [](auto& f) { f.btnSaveOptions.Click(); }, "ServerConfig", "HTTPPort", "9191", false},
        {"other parameters", [](auto& f) { f.agdOtherPara.SetCell(0, 1, "D:\\图片"); },
         [](auto& f) { f.btnSaveReportImageURL.Click(); }, "ServerConfig", "ReportImageURL", "D:\\图片", false},
        {"database", [](auto& f) { f.agdDB.SetCell(1, 0, "8"); f.agdDB.SetCell(1, 1, "新库"); },
         [](auto& f) { f.btnSave.Click(); }, "8", "Name", "新库", true},
    };
    for (const Save& s : saves) {
        for (bool lock : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (lock ? ", locked file" : ", read-only file"));
            auto& form = Form();
            form.edtHTTPPort.SetText("8080");
            s.change(form);
            // The block starts only after the window has loaded, so only the save meets it.
            Blocker blocker(currentFolder + kFile, lock);
            ASSERT_TRUE(blocker.Active(lock));

            s.press(form);

            ASSERT_EQ(dialogs.calls.size(), 1u);
            const auto& box = dialogs.calls[0];
            EXPECT_EQ(box.caption, "提示");
            EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
            // The box must name the file and give a reason after "未能写入：". The byte right after
            // that marker must not be '\r', so the reason text is not empty.
            EXPECT_NE(box.text.find(kFile), std::string::npos) << box.text;
            const size_t reason = box.text.find("未能写入：");
            ASSERT_NE(reason, std::string::npos) << box.text;
            EXPECT_NE(box.text[reason + std::string("未能写入：").size()], '\r') << "no reason given";
            // The failed write still leaves the change in the in-memory text.
            EXPECT_EQ(config::IniTextFindValue(form.FConfigIni.Text(), s.section, s.key), s.value);
            EXPECT_TRUE(fakes.http.urls.empty());
            // The grid is rebuilt from the memory text: the new "8" connection sits in row 1, and
            // the selection returns to row 0.
            if (s.database) {  // reloaded from memory: the new connection is listed
                EXPECT_EQ(form.agdDB.Rows(), 3);
                EXPECT_EQ(form.agdDB.Cell(1, 0), "8");
                EXPECT_EQ(form.agdDB.Row(), 0);
            }
            blocker.Release();
            // Once the file is free again it still holds the starting text, so the failed save
            // wrote nothing partial.
            EXPECT_EQ(FileBytes(), kStart);

            // The next save that succeeds writes the change.
            dialogs.calls.clear();
            // The same button is pressed with no further change. It writes the change kept from
            // the failed attempt, and only the database save adds its one HTTP request.
            s.press(form);
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
            EXPECT_EQ(config::IniTextFindValue(config::ReadWholeTextFile(currentFolder + kFile), s.section, s.key),
                      s.value);
            EXPECT_EQ(fakes.http.urls.size(), s.database ? 1u : 0u);

            ui::Application::Instance().Reset();
            dialogs.calls.clear();
            fakes.http.urls.clear();
        }
    }
}

// A file another program held without read sharing while the window was created gave an empty
// configuration text; saving that text would wipe every setting and connection, so no save of this
// run writes the file, even once the file is free again.
TEST_F(SettingsTest, FileUnreadableAtStartIsNeverOverwritten) {
    // The file is written before the lock because Blocker opens it with OPEN_EXISTING.
    WriteCurrentFile(kFile, config::Utf8ToAnsiText(kStart));
    Blocker blocker(currentFolder + kFile, true);
    ASSERT_TRUE(blocker.Active(true));
    auto& form = CreateMainForm();
    // The lock is released before any save. The refusals below therefore come from the empty read
    // recorded at creation, not from a file that is still held.
    blocker.Release();

    const std::vector<std::function<void()>> saves = {
        [&] { form.btnSaveOptions.Click(); },
        [&] { form.btnSaveReportImageURL.Click(); },
        [&] { form.btnSave.Click(); },
    };
    for (const auto& save : saves) {
        dialogs.calls.clear();
        save();
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_NE(dialogs.calls[0].text.find(config::kUnreadableFileError), std::string::npos)
            << dialogs.calls[0].text;
        EXPECT_EQ(FileBytes(), kStart);
    }
    // Even the database save sends no request while every write is refused.
    EXPECT_TRUE(fakes.http.urls.empty());
}

// A character outside code page 936 typed into a field, a grid cell or a connection: the save is
// refused with a box naming the entry and the character; nothing is written or changed.
TEST_F(SettingsTest, ACharacterTheFileCannotHoldRefusesTheSave) {
    // Each case puts a character outside code page 936 into one entry. entry and character are the
    // texts the warning box must quote.
    struct Save {
        const char* name;
        std::function<void(forms::TfrmServicesControlMain&)> change, press;
        const char* entry;
        const char* character;
    } saves[] = {
        {"options", [](auto& f) { f.edtHTTPPort.SetText("8080"); f.edtHttpsPort.SetText("44한"); },
         [](auto& f) { f.btnSaveOptions.Click(); }, "[ServerConfig] HTTPSPort", "한"},
        {"other parameters", [](auto& f) { f.agdOtherPara.SetCell(0, 1, "D:\\사진"); },
         [](auto& f) { f.btnSaveReportImageURL.Click(); }, "[ServerConfig] ReportImageURL", "사"},
        {"database", [](auto& f) { f.agdDB.SetCell(0, 1, "主库 데이터"); },
         [](auto& f) { f.btnSave.Click(); }, "[0] Name", "데"},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        auto& form = Form();
        s.change(form);
        // The grid cell is taken before the press, to check that a refused save leaves what the
        // user typed.
        const std::string grid = form.agdDB.Cell(0, 1);
        s.press(form);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        const auto& box = dialogs.calls[0];
        EXPECT_EQ(box.caption, "提示");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_NE(box.text.find(s.entry), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(std::string("“") + s.character + "”"), std::string::npos) << box.text;
        // The raw bytes are compared with the ANSI form of kStart, since ReadFileBytes does no
        // code-page conversion.
        EXPECT_EQ(ReadFileBytes(currentFolder + kFile), config::Utf8ToAnsiText(kStart));
        EXPECT_EQ(form.FConfigIni.Text(), kStart);
        // Pending() is empty: unlike a failed write, a refused change is not kept for the next
        // save.
        EXPECT_TRUE(form.FConfigIni.Pending().empty());
        EXPECT_TRUE(fakes.http.urls.empty()) << "no reload request for a refused save";
        EXPECT_EQ(form.agdDB.Cell(0, 1), grid) << "the grid keeps what the user entered";
        ui::Application::Instance().Reset();
        dialogs.calls.clear();
    }
}

// Whatever the file holds, each save rewrites only the entries it sets: here UTF-8 without a mark,
// a lone GBK lead byte before CR LF, and a section after a line that ends in LF only.
TEST_F(SettingsTest, EverySaveKeepsTheBytesItDoesNotChange) {
    // keep holds bytes that no save writes: a UTF-8 name, a lone lead byte before CR LF, and a
    // comment line ending in LF only. head stores the switches as -1, the form an options save
    // writes for a checked box, so an unchanged save gives the same bytes.
    const std::string keep =
        "[0]\r\nName=中文连接名\r\nType=MSSQL\r\nServer=\xD6\r\nDataBase=d\r\nUser=u\r\nPassWord=\r\n; \xFF\n";
    const std::string head = "[ServerConfig]\r\nHTTPPort=8080\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\n"
                             "RecordLogs=-1\r\nAutoStart=-1\r\nReportImageURL=D:\\\xCD\xBC\r\n";
    const std::vector<std::function<void(forms::TfrmServicesControlMain&)>> saves = {
        [](auto& f) { f.btnSaveOptions.Click(); },
        [](auto& f) { f.btnSaveReportImageURL.Click(); },
        [](auto& f) { f.btnSave.Click(); },
    };
    for (size_t i = 0; i < saves.size(); ++i) {
        SCOPED_TRACE(i);
        // The bytes are written as they are, with no Utf8ToAnsiText, so the file holds exactly
        // head + keep.
        WriteCurrentFile(kFile, head + keep);
        auto& form = CreateMainForm();
        for (ui::Timer* t : {&form.tmr1, &form.tmr2, &form.tmr3, &form.tmrAutoStart, &form.tmrShowXMSDllList})
            t->SetEnabled(false);
        form.LoadDBConnections();
        // These asserts show that the load read both sections before the save rewrites from the
        // controls.
        ASSERT_EQ(form.agdDB.Cell(0, 0), "0");
        ASSERT_EQ(form.agdOtherPara.Cell(0, 1), "D:\\图");
        saves[i](form);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
        EXPECT_EQ(ReadFileBytes(currentFolder + kFile), head + keep);
        ui::Application::Instance().Reset();
        dialogs.calls.clear();
    }
}

// Another program changes the file while the tool runs: the save applies its own changes to what
// the file holds now, and the pages keep what the user entered.
TEST_F(SettingsTest, AChangeAnotherProgramMadeIsKept) {
    // The window loads kStart, then the file is replaced before the save. The new text has three
    // leading marker bytes, HTTPSPort 4443, and an added Note entry.
    auto& form = Form();
    WriteCurrentFile(kFile, "\xEF\xBB\xBF[ServerConfig]\r\nHTTPPort=8080\r\nHTTPSPort=4443\r\nWebSocketPort=8888\r\n"
                            "WebServicePort=8080\r\nRecordLogs=True\r\nAutoStart=True\r\nNote=서버\r\n[0]\r\nName=主库\r\n");
    form.edtHTTPPort.SetText("9090");
    form.btnSaveOptions.Click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
    const std::string merged = "\xEF\xBB\xBF[ServerConfig]\r\nHTTPPort=9090\r\nHTTPSPort=4443\r\nWebSocketPort=8888\r\n"
                               "WebServicePort=8080\r\nRecordLogs=-1\r\nAutoStart=-1\r\nNote=서버\r\n[0]\r\nName=主库\r\n";
    // HTTPPort takes the box's 9090 and the switches come out as -1. HTTPSPort keeps the other
    // program's 4443 although the box still shows 443, and Note and the marker bytes survive.
    EXPECT_EQ(ReadFileBytes(currentFolder + kFile), merged);
    // The in-memory text is the merged file without its three leading bytes.
    EXPECT_EQ(form.FConfigIni.Text(), merged.substr(3));
    EXPECT_EQ(form.edtHTTPPort.Text(), "9090");
    EXPECT_EQ(form.edtHttpsPort.Text(), "443") << "the page keeps what it showed";
}

}  // namespace
}  // namespace mainform_test
