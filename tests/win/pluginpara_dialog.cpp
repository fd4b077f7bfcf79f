// The plug-in parameter dialog: filling from the parameter file, saving into it, one use opened
// from the plug-in page, and a save whose file cannot be written.
#include <string>

#include "forms/PluginPara.h"
#include "mainform_create_fixture.h"

namespace mainform_test {
namespace {

using testing_support::FileExists;
using testing_support::ReadFileBytes;

class PluginParaTest : public MainFormTest {
protected:
    // The plug-in's file name with ".Config.ini" appended, in the fixture's tool folder: a
    // toolFolder of "C:\t\" gives "C:\t\_report.dll.Config.ini".
    std::string ParamFile() const { return toolFolder + "_report.dll.Config.ini"; }

    // A dialog on ParamFile(), filled as showing it fills it.
    std::unique_ptr<forms::TfrmPluginPara> Dialog() {
        // FDllConfigName is set before FormShow is called directly, because the fill reads the
        // file it names.
        auto dialog = std::make_unique<forms::TfrmPluginPara>();
        dialog->FDllConfigName = ParamFile();
        dialog->FormShow(*dialog);
        return dialog;
    }
};

TEST_F(PluginParaTest, Layout) {
    // Built and never shown, with no file name set. The single row and its value "2" come from
    // construction alone.
    forms::TfrmPluginPara dialog;
    EXPECT_EQ(dialog.Caption(), "插件参数设置");
    ASSERT_EQ(dialog.agd1.Cols(), 2);
    EXPECT_EQ(dialog.agd1.Column(0).title, "参数名称");
    EXPECT_EQ(dialog.agd1.Column(1).title, "参数值");
    EXPECT_TRUE(dialog.agd1.Column(0).readOnly);
    EXPECT_FALSE(dialog.agd1.Column(1).readOnly);
    ASSERT_EQ(dialog.agd1.Rows(), 1);
    EXPECT_EQ(dialog.agd1.Cell(0, 0), "ThreadPoolCount【线程数】");
    EXPECT_EQ(dialog.agd1.Cell(0, 1), "2");
    EXPECT_EQ(dialog.btnSavePara.Caption(), "保存(&S)");
    EXPECT_EQ(dialog.btnSavePara.Width(), 88);
    EXPECT_EQ(dialog.btnSavePara.Height(), 29);
}

TEST_F(PluginParaTest, FillingAndSaving) {
    // "2" is shown when the file or the stored value is missing. Section and key match in any
    // letter case and keep the file's spelling. A key under another section is neither shown nor
    // changed, and [Config] is appended after it.
    struct Case {
        const char* name;
        const char* file;      // nullptr: no file
        const char* shown;     // the value cell after filling
        const char* typed;     // nullptr: saved unchanged
        const char* saved;     // the file after the save
    } cases[] = {
        {"no file", nullptr, "2", nullptr, "[Config]\r\nThreadPoolCount=2\r\n"},
        {"stored value", "[Config]\r\nThreadPoolCount=16\r\n", "16", "32", "[Config]\r\nThreadPoolCount=32\r\n"},
        {"empty stored value", "[Config]\r\nThreadPoolCount=\r\n", "2", "", "[Config]\r\nThreadPoolCount=\r\n"},
        {"key in another case", "[config]\r\nthreadpoolcount=8\r\nOther=1\r\n", "8", "9",
         "[config]\r\nthreadpoolcount=9\r\nOther=1\r\n"},
        {"other sections kept", "; c\r\n[A]\r\nThreadPoolCount=5\r\n", "2", "3",
         "; c\r\n[A]\r\nThreadPoolCount=5\r\n[Config]\r\nThreadPoolCount=3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own file or from none. With none, ReadFileBytes is expected to
        // give an empty string, so filling must not create the file.
        DeleteFileW(platform::Widen(ParamFile()).c_str());
        if (c.file) ASSERT_TRUE(testing_support::WriteFileBytes(ParamFile(), c.file));
        auto dialog = Dialog();
        EXPECT_EQ(dialog->agd1.Cell(0, 1), c.shown);
        EXPECT_EQ(ReadFileBytes(ParamFile()), c.file ? c.file : "");  // filling changes nothing

        if (c.typed) dialog->agd1.SetCell(0, 1, c.typed);
        // Only the save's own message box is counted.
        dialogs.calls.clear();
        dialog->btnSavePara.Click();
        EXPECT_EQ(ReadFileBytes(ParamFile()), c.saved);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
        EXPECT_EQ(dialogs.calls[0].caption, "提示");
        EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK));
    }
}

TEST_F(PluginParaTest, AddedRowsShareTheEmptyKey) {
    auto dialog = Dialog();
    // The two added rows have an empty key column, so both save under the empty key and the later
    // "b" overwrites "a", leaving one "=b" line. With no rows at all, the save still reports
    // success.
    dialog->agd1.SetRows(3);
    dialog->agd1.SetCell(1, 1, "a");
    dialog->agd1.SetCell(2, 1, "b");
    dialog->btnSavePara.Click();
    EXPECT_EQ(ReadFileBytes(ParamFile()), "[Config]\r\nThreadPoolCount=2\r\n=b\r\n");

    dialog->agd1.SetRows(0);
    dialogs.calls.clear();
    dialog->btnSavePara.Click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
}

TEST_F(PluginParaTest, TwoRowsWithOneKeyAndAValueStillInItsEditor) {
    ASSERT_TRUE(testing_support::WriteFileBytes(ParamFile(), "[Config]\r\nThreadPoolCount=7\r\n"));
    forms::TfrmPluginPara dialog;
    dialog.FDllConfigName = ParamFile();
    // The second row is added before the dialog is shown, so filling meets two rows that both take
    // the stored 7.
    dialog.agd1.InsertRow(1);
    dialog.agd1.SetCell(1, 0, "ThreadPoolCount【again】");
    dialog.agd1.SetCell(1, 1, "3");
    dialog.Show();  // fills, as the modal show does
    EXPECT_EQ(dialog.agd1.Cell(0, 1), "7");
    EXPECT_EQ(dialog.agd1.Cell(1, 1), "7");

    // Row 0 holds 8 in its cell, while row 1's 9 sits only in the open editor. The save reads the
    // editor without closing it.
    dialog.agd1.SetCell(0, 1, "8");
    dialog.agd1.SetCurrent(1, 1);
    dialog.agd1.OpenEditor();
    ASSERT_TRUE(dialog.agd1.IsEditing());
    SetWindowTextW(dialog.agd1.EditorHandle(), L"9");
    dialog.btnSaveParaClick(dialog.btnSavePara);
    EXPECT_TRUE(dialog.agd1.IsEditing());
    // Row order: the later row's value, taken from its open editor, is the one left in the file.
    EXPECT_EQ(ReadFileBytes(ParamFile()), "[Config]\r\nThreadPoolCount=9\r\n");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
}

TEST_F(PluginParaTest, SaveToAReadOnlyFileIsReported) {
    ASSERT_TRUE(testing_support::WriteFileBytes(ParamFile(), "[Config]\r\nThreadPoolCount=4\r\n"));
    auto dialog = Dialog();
    dialog->agd1.SetCell(0, 1, "6");
    const std::wstring path = platform::Widen(ParamFile());
    // Read-only makes the save fail. The attribute is cleared right after the click, before any
    // assertion can end the test.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    dialog->btnSavePara.Click();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(ReadFileBytes(ParamFile()), "[Config]\r\nThreadPoolCount=4\r\n");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].caption, "提示");
    EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // The error text names the file and uses the error icon, while the file keeps its old bytes.
    EXPECT_NE(dialogs.calls[0].text.find(ParamFile()), std::string::npos) << dialogs.calls[0].text;
    EXPECT_EQ(dialog->agd1.Cell(0, 1), "6");  // the edit stays for another try
}

TEST_F(PluginParaTest, OneUseFromThePluginPage) {
    ASSERT_TRUE(testing_support::WriteFileBytes(ParamFile(), "[Config]\r\nThreadPoolCount=12\r\n"));
    WriteCurrentFile("MorvantaServer.ini", "[ServerConfig]\r\nHTTPPort=80\r\nRecordLogs=1\r\nAutoStart=1\r\n");
    auto& form = CreateMainForm();
    // The main form's timers are stopped so that only the probe below runs inside the dialog's
    // modal loop.
    for (ui::Timer* t : {&form.tmr1, &form.tmr2, &form.tmr3, &form.tmrAutoStart, &form.tmrShowXMSDllList})
        t->SetEnabled(false);
    form.agdXMS.SetRows(2);
    form.agdXMS.SetCell(0, 0, "_other.dll");
    form.agdXMS.SetCell(1, 0, "_report.dll");
    // Row 1 is current, so the dialog opens for "_report.dll" and not for the first row's plug-in.
    form.agdXMS.SetCurrent(1, 0);

    // Looks at the dialog from inside its modal loop, then closes it.
    std::string caption, configName, shown;
    bool visible = false;
    int ticks = 0;
    ui::Timer probe;
    probe.SetInterval(20);
    // Each 20 ms tick looks for the dialog. After 250 ticks, about five seconds, the probe stops,
    // so a dialog that never appears cannot keep it running. Close ends the modal loop and lets
    // Click return.
    probe.OnTimer = [&](ui::Timer& t) {
        if (++ticks > 250) t.SetEnabled(false);
        if (!forms::frmPluginPara) return;
        caption = forms::frmPluginPara->Caption();
        configName = forms::frmPluginPara->FDllConfigName;
        shown = forms::frmPluginPara->agd1.Cell(0, 1);
        visible = IsWindowVisible(forms::frmPluginPara->Handle()) != FALSE;
        t.SetEnabled(false);
        forms::frmPluginPara->Close();
    };
    probe.SetEnabled(true);
    form.btn4.Click();

    // The global is cleared once the dialog has closed.
    EXPECT_EQ(forms::frmPluginPara, nullptr);
    EXPECT_EQ(caption, "插件参数设置:  _report.dll");
    EXPECT_EQ(configName, ParamFile());
    EXPECT_EQ(shown, "12");
    EXPECT_TRUE(visible);
    EXPECT_EQ(ReadFileBytes(ParamFile()), "[Config]\r\nThreadPoolCount=12\r\n");  // closing never saves
}

TEST_F(PluginParaTest, EmptyDllNameUsesTheBareSuffix) {
    std::string caption, configName;
    ui::Timer probe;
    probe.SetInterval(20);
    probe.OnTimer = [&](ui::Timer& t) {
        if (!forms::frmPluginPara) return;
        caption = forms::frmPluginPara->Caption();
        configName = forms::frmPluginPara->FDllConfigName;
        t.SetEnabled(false);
        forms::frmPluginPara->Close();
    };
    probe.SetEnabled(true);
    // Opening and closing without a save must not create the bare-suffix file.
    forms::ShowPluginParaDialog("", toolFolder);
    EXPECT_EQ(caption, "插件参数设置:  ");
    EXPECT_EQ(configName, toolFolder + ".Config.ini");
    EXPECT_FALSE(FileExists(toolFolder + ".Config.ini"));
}

// The parameter file goes through the same lossless path: a value its encoding cannot hold is
// refused before anything is written, and a file with a mark keeps it and every other byte.
TEST_F(PluginParaTest, SavesKeepTheFilesBytesAndRefuseWhatItCannotHold) {
    // The \xD6 byte makes the file hold more than ASCII. The typed Hangul character cannot be held
    // in it, so the save is refused with a warning naming section, key and character, and no byte
    // changes.
    const std::string ansi = "; \xD6\r\n[Config]\r\nThreadPoolCount=4\r\n";
    ASSERT_TRUE(testing_support::WriteFileBytes(ParamFile(), ansi));
    auto dialog = Dialog();
    dialog->agd1.SetCell(0, 1, "4한");
    dialogs.calls.clear();
    dialog->btnSavePara.Click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].caption, "提示");
    EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_NE(dialogs.calls[0].text.find("[Config] ThreadPoolCount"), std::string::npos) << dialogs.calls[0].text;
    EXPECT_NE(dialogs.calls[0].text.find("“한”"), std::string::npos) << dialogs.calls[0].text;
    EXPECT_EQ(ReadFileBytes(ParamFile()), ansi);

    // The length is given because the bytes hold NULs, which would end a C string early. The first
    // two bytes are the mark the save must keep.
    const std::string utf16 = std::string("\xFF\xFE;\0 \0\x5C\xD5\r\0\n\0", 12);  // "; 한" CR LF
    ASSERT_TRUE(testing_support::WriteFileBytes(ParamFile(), utf16));
    // A fresh dialog fills from the new file; the old one is destroyed by the assignment.
    dialog = Dialog();
    dialog->agd1.SetCell(0, 1, "서버");
    dialogs.calls.clear();
    dialog->btnSavePara.Click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
    // The expected file is the old bytes followed by the section as raw wchar_t bytes, two per
    // character on Windows, with no second mark.
    const std::wstring line = L"[Config]\r\nThreadPoolCount=서버\r\n";
    EXPECT_EQ(ReadFileBytes(ParamFile()),
              utf16 + std::string(reinterpret_cast<const char*>(line.data()), line.size() * sizeof(wchar_t)));
}

}  // namespace
}  // namespace mainform_test
