// The database-connection page: the load layouts, the save and its reload, rows with one number,
// new and deleted rows (a deleted row's section goes at the next save), the key filter, the grid.
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigFile.h"
#include "config/IniText.h"
#include "mainform_create_fixture.h"

namespace mainform_test {
namespace {

using Cells = std::vector<std::string>;
using Table = std::vector<Cells>;

// Seven empty cells, one per grid column. Every table a load is expected to give ends with this
// row, since a load lists the sections and then appends one blank row for a new entry.
const Cells kEmptyRow(7, "");

// Copies the grid cell by cell, row by row, so a whole grid can be compared with one EXPECT_EQ and
// a mismatch prints every cell.
Table GridCells(const ui::Grid& grid) {
    Table table;
    for (int r = 0; r < grid.Rows(); ++r) {
        Cells row;
        for (int c = 0; c < grid.Cols(); ++c) row.push_back(grid.Cell(r, c));
        table.push_back(row);
    }
    return table;
}

// Writes only the first cells.size() columns; columns beyond that keep their current text.
void SetRow(ui::Grid& grid, int row, const Cells& cells) {
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) grid.SetCell(row, c, cells[c]);
}

// A connection section as a save writes it.
std::string Section(const std::string& number, const std::string& name, const std::string& rest = {}) {
    // Section("3", "三") gives "[3]\r\nName=三\r\n"; `rest` is appended unchanged, so it must carry
    // its own CRLF line ends.
    return "[" + number + "]\r\nName=" + name + "\r\n" + rest;
}

// Each test builds the window through Form; tests that loop over cases call
// Application::Instance().Reset() before the next Form so the next case gets a fresh window.
class DBPageTest : public MainFormTest {
protected:
    // The window created on a configuration file holding `sections` after the settings section.
    forms::TfrmServicesControlMain& Form(const std::string& sections = {}) {
        // The file is written in the ANSI code page, with the settings section first and the
        // test's sections after it. A settings section with only three keys is what the save tests
        // later compare the whole file against.
        WriteCurrentFile("MorvantaServer.ini", config::Utf8ToAnsiText(
                         "[ServerConfig]\r\nHTTPPort=8080\r\nRecordLogs=True\r\nAutoStart=True\r\n" + sections));
        auto& form = CreateMainForm();
        // All five timers are switched off, so none of them fires while a test drives the form.
        // Afterwards the grid is loaded explicitly from the file just written.
        for (ui::Timer* t : {&form.tmr1, &form.tmr2, &form.tmr3, &form.tmrAutoStart, &form.tmrShowXMSDllList})
            t->SetEnabled(false);
        form.LoadDBConnections();
        return form;
    }

    // The file on disk, compared with FConfigIni.Text() to show that the save reached both the
    // memory copy and the file.
    std::string FileText() const { return config::ReadWholeTextFile(currentFolder + "MorvantaServer.ini"); }

    // An ASSERT failure here ends only this helper, not the calling test. Exactly one dialog must
    // have been shown: the save confirmation with a plain OK button.
    void ExpectSavedBox() {
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, "保存成功！");
        EXPECT_EQ(dialogs.calls[0].caption, "提示");
        EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_OK));
    }
};

// Only sections named by a plain decimal number from 0 to 99 are listed, in ascending order; that
// is why 3 comes before 7 although the file has 7 first. A section with an empty or missing Name
// gets no row, but a Name of blanks does. The password is shown Base64-decoded ("cHc=" becomes
// "pw"). A type outside the pick list is kept as it stands, and decoded bytes that are not valid
// UTF-8 become U+FFFD.
TEST_F(DBPageTest, LoadLayouts) {
    std::string all;
    Table allRows;
    for (int i = 0; i < 100; ++i) {
        all += Section(std::to_string(i), "连接" + std::to_string(i));
        allRows.push_back({std::to_string(i), "连接" + std::to_string(i), "", "", "", "", ""});
    }
    allRows.push_back(kEmptyRow);

    struct Case {
        const char* name;
        std::string sections;
        Table rows;
    } cases[] = {
        {"no numbered sections", "[Other]\r\nName=x\r\n", {kEmptyRow}},
        {"sections 3 and 7",
         Section("7", "七", "Type=Ora\r\nServer=s7\r\nDataBase=d7\r\nUser=u7\r\nPassWord=\r\n") +
             Section("3", "三", "Type=MSSQL\r\nServer=s3\r\nDataBase=d3\r\nUser=u3\r\nPassWord=cHc=\r\n"),
         {{"3", "三", "MSSQL", "s3", "d3", "u3", "pw"}, {"7", "七", "Ora", "s7", "d7", "u7", ""}, kEmptyRow}},
        {"all 100", all, allRows},
        {"Name of blanks only", Section("5", "   "), {{"5", "   ", "", "", "", "", ""}, kEmptyRow}},
        {"empty or missing Name", "[1]\r\nName=\r\nType=MSSQL\r\nServer=s\r\n[2]\r\nType=Ora\r\n", {kEmptyRow}},
        {"never listed: 100, -1, 07, +7",
         Section("100", "a") + Section("-1", "b") + Section("07", "c") + Section("+7", "d"), {kEmptyRow}},
        {"type outside the list, bad Base64, invalid UTF-8",
         Section("2", "x", "Type=Oracle\r\nPassWord=abc\r\n") + Section("4", "y", "PassWord=/w==\r\n"),
         {{"2", "x", "Oracle", "", "", "", ""}, {"4", "y", "", "", "", "", "\xEF\xBF\xBD"}, kEmptyRow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& form = Form(c.sections);
        // The current cell is moved away before the reload, to show that the load puts it back at
        // row 0, column 0.
        form.agdDB.SetCurrent(0, 3);
        form.LoadDBConnections();
        EXPECT_EQ(GridCells(form.agdDB), c.rows);
        EXPECT_EQ(form.agdDB.Row(), 0);
        EXPECT_EQ(form.agdDB.Col(), 0);
        EXPECT_EQ(form.agdDB.Column(0).align, ui::TextAlign::Center);
        // Drops this case's window so the next Form call creates a new one from the next file.
        ui::Application::Instance().Reset();
    }
}

// The edited description, the added row and its number are all discarded; the grid matches the
// file again.
TEST_F(DBPageTest, LoadReplacesUnsavedEdits) {
    auto& form = Form(Section("3", "三"));
    form.agdDB.SetCell(0, 1, "changed");
    form.btnNewDB.Click();
    form.agdDB.SetCell(2, 0, "9");
    form.LoadDBConnections();
    EXPECT_EQ(GridCells(form.agdDB), (Table{{"3", "三", "", "", "", "", ""}, kEmptyRow}));
}

// Only column 6 is a password column, and only column 2 (the type) has a pick list.
TEST_F(DBPageTest, GridColumns) {
    auto& form = Form();
    const ui::Grid& g = form.agdDB;
    ASSERT_EQ(g.Cols(), 7);
    const char* titles[] = {"编号", "描述说明", "类型", "服务地址", "数据库", "用户名", "密码"};
    const int widths[] = {56, 170, 69, 150, 117, 73, 66};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(form.agdDB.Column(c).title, titles[c]);
        EXPECT_EQ(form.agdDB.Column(c).width, widths[c]);
        EXPECT_EQ(form.agdDB.Column(c).password, c == 6) << c;
        EXPECT_EQ(form.agdDB.Column(c).pickList.empty(), c != 2) << c;
    }
    EXPECT_EQ(form.agdDB.Column(2).pickList,
              (std::vector<std::string>{"MSSQL", "Ora", "Remote", "SQLite", "MSAcc", "FDAC"}));
}

// The cell holds the decoded password as plain text, while the in-place editor masks it. A nonzero
// EM_GETPASSWORDCHAR means the edit control shows a mask character.
TEST_F(DBPageTest, PasswordColumnIsMaskedButReadsPlain) {
    auto& form = Form(Section("1", "a", "PassWord=c2VjcmV0\r\n"));
    EXPECT_TRUE(form.agdDB.Column(6).password);
    EXPECT_EQ(form.agdDB.Cell(0, 6), "secret");
    form.Show();
    form.agdDB.SetCurrent(0, 6);
    form.agdDB.OpenEditor();
    HWND editor = form.agdDB.EditorHandle();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(SendMessageW(editor, EM_GETPASSWORDCHAR, 0, 0), 0);
    form.agdDB.CancelEditor();
}

// The save writes the grid rows as sections but leaves the settings section as read. Section 1 is
// rewritten in place and section 5 is appended after it. The non-ASCII password is stored as
// Base64 of its UTF-8 bytes.
TEST_F(DBPageTest, SaveAndReloadRoundTripWithNonAsciiPassword) {
    auto& form = Form(Section("1", "旧", "Type=Ora\r\nServer=\r\nDataBase=\r\nUser=\r\nPassWord=\r\n"));
    form.edtHTTPPort.SetText("8181");
    SetRow(form.agdDB, 1, {"5", "订单库", "MSSQL", "127.0.0.1", "Orders", "sa", "密码Pässwörd"});

    form.btnSave.Click();

    ExpectSavedBox();
    // The reload request uses the port typed in edtHTTPPort (8181), although the file keeps
    // HTTPPort=8080.
    EXPECT_EQ(fakes.http.urls, std::vector<std::string>{"http://127.0.0.1:8181/morvanta/getserverconfigfromini/"});
    const std::string expected =
        "[ServerConfig]\r\nHTTPPort=8080\r\nRecordLogs=True\r\nAutoStart=True\r\n" +
        Section("1", "旧", "Type=Ora\r\nServer=\r\nDataBase=\r\nUser=\r\nPassWord=\r\n") +
        Section("5", "订单库", "Type=MSSQL\r\nServer=127.0.0.1\r\nDataBase=Orders\r\nUser=sa\r\n"
                               "PawtUpjt=8a+B06SKWXCpx1V7w9JgNG==\r\n");
    EXPECT_EQ(form.FConfigIni.Text(), expected);
    EXPECT_EQ(FileText(), expected);
    // After the save the grid is reloaded from the file: the password reads back decoded, and the
    // current row returns to 0.
    EXPECT_EQ(GridCells(form.agdDB), (Table{{"1", "旧", "Ora", "", "", "", ""},
                                            {"5", "订单库", "MSSQL", "127.0.0.1", "Orders", "sa", "密码Pässwörd"},
                                            kEmptyRow}));
    EXPECT_EQ(form.agdDB.Row(), 0);
}

// The number cell's text becomes the section name verbatim. Texts with a leading blank, a sign, a
// leading zero or the "$" hex form are saved; an empty text, letters, a trailing blank, a decimal
// point or a lone "-" are not. "100" is saved but, being above 99, is not listed by the reload.
TEST_F(DBPageTest, SaveUsesTheNumberTextAsSectionName) {
    struct Case {
        const char* number;
        bool saved;
    } cases[] = {{"07", true}, {"+7", true}, {" 7", true}, {"100", true}, {"$1F", true},
                 {"", false},  {"ab", false}, {"7 ", false}, {"1.5", false}, {"-", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto& form = Form(Section("7", "seven"));
        form.agdDB.SetCell(0, 0, c.number);  // the row of section 7 now carries another number
        form.agdDB.SetCell(0, 1, "new");
        form.btnSave.Click();
        // Renumbering the row does not remove section 7, which keeps its old Name.
        EXPECT_EQ(config::IniTextFindValue(form.FConfigIni.Text(), "7", "Name"), "seven");
        EXPECT_EQ(config::IniTextFindValue(form.FConfigIni.Text(), c.number, "Name"), c.saved ? "new" : "");
        // Only the untouched section 7 is listed again after the reload.
        EXPECT_EQ(GridCells(form.agdDB), (Table{{"7", "seven", "", "", "", "", ""}, kEmptyRow}));
        ui::Application::Instance().Reset();
        dialogs.calls.clear();
    }
}

// Rows are written top to bottom, so with two rows numbered 4 the lower one overwrites the upper
// one's keys.
TEST_F(DBPageTest, TwoRowsWithOneNumber) {
    {
        auto& form = Form();
        form.btnNewDB.Click();
        SetRow(form.agdDB, 0, {"4", "upper", "MSSQL", "", "", "", ""});
        SetRow(form.agdDB, 1, {"4", "lower", "Ora", "", "", "", ""});
        form.btnSave.Click();
        EXPECT_EQ(config::IniTextFindValue(form.FConfigIni.Text(), "4", "Name"), "lower");
        EXPECT_EQ(config::IniTextFindValue(form.FConfigIni.Text(), "4", "Type"), "Ora");
        ui::Application::Instance().Reset();
    }
    {
        // Here the lower row's blank description removes section 4 after the upper row has written
        // it, so nothing of 4 is left.
        auto& form = Form(Section("4", "old"));
        form.agdDB.SetCell(0, 1, "upper");
        SetRow(form.agdDB, 1, {"4", " ", "", "", "", "", ""});
        form.btnSave.Click();
        EXPECT_EQ(form.FConfigIni.Text().find("[4]"), std::string::npos);
        EXPECT_EQ(GridCells(form.agdDB), Table{kEmptyRow});
    }
}

// A description of blanks removes section 5, although the load listed it. The numbered row without
// a description asks to remove section 6, which does not exist, so the file keeps only the
// settings and [Tail] exactly.
TEST_F(DBPageTest, BlankDescriptionRemovesTheSectionAndMissingSectionChangesNothing) {
    auto& form = Form(Section("5", "   ") + "[Tail]\r\nx=1\r\n");
    form.agdDB.SetCell(1, 0, "6");  // the empty last row gets a number but no description
    form.btnSave.Click();
    EXPECT_EQ(form.FConfigIni.Text(), "[ServerConfig]\r\nHTTPPort=8080\r\nRecordLogs=True\r\nAutoStart=True\r\n"
                               "[Tail]\r\nx=1\r\n");
    EXPECT_EQ(GridCells(form.agdDB), Table{kEmptyRow});
}

// The new row goes to the end of the grid, and the current row stays where it was.
TEST_F(DBPageTest, NewRowAppendsAnEmptyRow) {
    auto& form = Form(Section("3", "三"));
    form.agdDB.SetCurrent(0, 2);
    form.btnNewDB.Click();
    EXPECT_EQ(GridCells(form.agdDB), (Table{{"3", "三", "", "", "", "", ""}, kEmptyRow, kEmptyRow}));
    EXPECT_EQ(form.agdDB.Row(), 0);
}

// The question defaults to No. dialogs.answers is consumed in order, one answer per question
// shown, so IDNO keeps both rows and the later IDYES removes the current row 0, leaving only the
// blank row.
TEST_F(DBPageTest, DeleteAsksAndNoKeepsTheRow) {
    auto& form = Form(Section("3", "三"));
    dialogs.answers.push_back(IDNO);
    form.btnDeleteDB.Click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "是否删除当前行数据库连接配置？");
    EXPECT_EQ(dialogs.calls[0].caption, "提示");
    EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(form.agdDB.Rows(), 2);

    dialogs.answers.push_back(IDYES);
    form.btnDeleteDB.Click();
    EXPECT_EQ(GridCells(form.agdDB), Table{kEmptyRow});
}

// Deleting the only row leaves no rows and no current row (-1); a second delete then asks nothing.
TEST_F(DBPageTest, DeletingTheOnlyRowThenSaving) {
    auto& form = Form();
    dialogs.answers.push_back(IDYES);
    form.btnDeleteDB.Click();
    EXPECT_EQ(form.agdDB.Rows(), 0);
    EXPECT_EQ(form.agdDB.Row(), -1);

    dialogs.calls.clear();
    form.btnDeleteDB.Click();  // nothing left to delete: no question either
    EXPECT_TRUE(dialogs.calls.empty());

    // With no rows the save changes nothing in memory or on disk, yet still confirms, sends the
    // one reload request and lists the blank row again.
    const std::string before = form.FConfigIni.Text();
    form.btnSave.Click();
    ExpectSavedBox();
    EXPECT_EQ(form.FConfigIni.Text(), before);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(fakes.http.urls.size(), 1u);
    EXPECT_EQ(GridCells(form.agdDB), Table{kEmptyRow});
}

// Sections 1, 2 and 3; a row is deleted, the grid may be changed, then the page is saved.
TEST_F(DBPageTest, DeletedRowsLoseTheirSectionAtTheNextSave) {
    // A deletion is remembered by the number text the row held when it was deleted. The section is
    // removed at the save unless a load comes in between or some row carries that number at save
    // time. A row whose text was not a whole number, or the blank last row, removes nothing.
    struct Case {
        const char* name;
        int deleteRow;                            // row of the grid to delete (after `before`)
        std::function<void(forms::TfrmServicesControlMain&)> before, after;
        std::vector<std::string> kept, removed;   // sections after the save
        bool gridCommand = false;                 // deleted with the grid's own command, not "删除"
    } cases[] = {
        {"deleted row", 1, {}, {}, {"1", "3"}, {"2"}},
        {"deleted with the grid's own command", 1, {}, {}, {"1", "3"}, {"2"}, true},
        {"grid's own command, another row takes the number", 1, {},
         [](auto& f) { f.agdDB.SetCell(1, 0, "2"); }, {"1", "2", "3"}, {}, true},
        {"another row takes the number", 1, {},
         [](auto& f) { f.agdDB.SetCell(1, 0, "2"); }, {"1", "2", "3"}, {}},
        {"a load in between forgets the deletion", 1, {}, [](auto& f) { f.LoadDBConnections(); },
         {"1", "2", "3"}, {}},
        {"number cell no whole number", 1, [](auto& f) { f.agdDB.SetCell(1, 0, "x2"); }, {},
         {"1", "2", "3"}, {}},
        {"number cell edited to another number", 1, [](auto& f) { f.agdDB.SetCell(1, 0, "3"); }, {},
         {"1", "2", "3"}, {}},
        {"the empty last row", 3, {}, {}, {"1", "2", "3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& form = Form(Section("1", "a") + Section("2", "b") + Section("3", "c"));
        if (c.before) c.before(form);
        // Column 1 is made current so the delete acts on row deleteRow.
        form.agdDB.SetCurrent(c.deleteRow, 1);
        dialogs.answers.push_back(IDYES);
        if (c.gridCommand) {
            form.agdDB.DeleteRowCommand();
        } else {
            form.btnDeleteDB.Click();
        }
        if (c.after) c.after(form);
        form.btnSave.Click();
        // Kept sections are checked in the file; removed ones are checked both in the file and in
        // FConfigIni.
        const std::string file = FileText();
        for (const std::string& s : c.kept) {
            EXPECT_NE(file.find("[" + s + "]"), std::string::npos) << s;
        }
        for (const std::string& s : c.removed) {
            EXPECT_EQ(file.find("[" + s + "]"), std::string::npos) << s;
            EXPECT_EQ(form.FConfigIni.Text().find("[" + s + "]"), std::string::npos) << s;
        }
        ui::Application::Instance().Reset();
        dialogs.calls.clear();
    }
}

// A password cell the user did not change keeps the stored text exactly, also one that is no Base64
// and so shows as empty, through rows inserted above it, deleted before it and renumbered.
TEST_F(DBPageTest, UnchangedPasswordCellsKeepTheStoredText) {
    const std::string rest = "Type=MSSQL\r\nServer=.\r\nDataBase=d\r\nUser=sa\r\n";
    // "123456" and "not base64!" are not valid Base64, so their rows show an empty password.
    auto& form = Form(Section("1", "一", rest + "PassWord=123456\r\n") + Section("2", "二", rest + "PassWord=c2VjcmV0\r\n") +
                      Section("3", "三", rest + "PassWord=not base64!\r\n") + Section("4", "四", rest + "PassWord=cHc=\r\n"));
    ASSERT_EQ(form.agdDB.Cell(0, 6), "") << "no Base64: shown empty";
    ASSERT_EQ(form.agdDB.Cell(2, 6), "");

    form.agdDB.SetCurrent(0, 1);
    // The inserted row shifts the section rows down, putting sections 2, 3 and 4 in rows 2, 3 and
    // 4. After section 2's row is deleted, section 3 sits in row 2 and section 4 in row 3.
    form.agdDB.InsertRowCommand();                      // a new row above section 1
    SetRow(form.agdDB, 0, {"8", "新", "MSSQL", "", "", "", ""});
    form.agdDB.SetCurrent(2, 1);                        // section 2's row
    dialogs.answers.push_back(IDYES);
    form.btnDeleteDB.Click();
    form.agdDB.SetCell(2, 0, "5");                      // section 3's row, renumbered
    form.agdDB.SetCell(3, 6, "新密码");                  // section 4's password, edited
    dialogs.calls.clear();
    form.btnSave.Click();
    ExpectSavedBox();

    const std::string file = FileText();
    EXPECT_EQ(config::IniTextFindValue(file, "1", "PassWord"), "123456");
    EXPECT_EQ(file.find("[2]"), std::string::npos);
    // Section 3 is not deleted, so it keeps its text; the renumbered row writes section 5 with the
    // stored text it carried, not the empty cell.
    EXPECT_EQ(config::IniTextFindValue(file, "3", "PassWord"), "not base64!");
    EXPECT_EQ(config::IniTextFindValue(file, "5", "PassWord"), "not base64!");
    EXPECT_EQ(config::IniTextFindValue(file, "4", "PassWord"), "5paw5a+G56CB");
    EXPECT_NE(file.find("[8]\r\nName=新\r\nType=MSSQL\r\nServer=\r\nDataBase=\r\nUser=\r\nPassWord=\r\n"),
              std::string::npos) << file;

    // Emptied on purpose, a password is stored empty.
    ASSERT_EQ(form.agdDB.Cell(2, 0), "4");
    // The reload sorts sections 1, 3, 4, 5 and 8, so row 2 holds section 4, with its new password
    // decoded back.
    ASSERT_EQ(form.agdDB.Cell(2, 6), "新密码");
    // Emptying the cell counts as a change, so the save stores an empty password; section 1's
    // untouched text survives a second save.
    form.agdDB.SetCell(2, 6, "");
    dialogs.calls.clear();
    form.btnSave.Click();
    EXPECT_EQ(config::IniTextFindValue(FileText(), "4", "PassWord"), "");
    EXPECT_EQ(config::IniTextFindValue(FileText(), "1", "PassWord"), "123456");
}

// Column 0 accepts the ASCII digits 0-9 while the cell has fewer than two characters, counted as
// characters: "中" with '0' passes, "中文" does not. Backspace always passes there. Column 2 swallows
// every key, backspace included. The other columns pass everything.
TEST_F(DBPageTest, KeyFilterByColumn) {
    struct Case {
        int col;
        const char* cellText;
        wchar_t key;
        bool passes;
    } cases[] = {
        {0, "", L'1', true},      {0, "1", L'2', true},      {0, "12", L'3', false},
        {0, "12", L'\b', true},   {0, "123", L'4', false},   {0, "123", L'\b', true},
        {0, "中", L'0', true},    {0, "中文", L'0', false},  {0, "", L'a', false},
        {0, "", L' ', false},     {0, "", L'-', false},      {0, "", L'+', false},
        {0, "", L'\r', false},    {0, "", 27, false},        {0, "", L'１', false},
        {2, "", L'M', false},     {2, "MSSQL", L'\b', false}, {2, "", L'1', false},
        {1, "", L'a', true},      {1, "12", L'3', true},     {3, "", L' ', true},
        {4, "", L'中', true},     {5, "", L'\b', true},      {6, "", L'x', true},
    };
    auto& form = Form();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " '" + c.cellText + "' " + std::to_string(c.key));
        form.agdDB.SetCell(0, c.col, c.cellText);
        form.agdDB.SetCurrent(0, c.col);
        wchar_t key = c.key;
        // OnKeyPress takes the key by reference and sets it to 0 to swallow it.
        form.agdDB.OnKeyPress(form.agdDB, key);
        EXPECT_EQ(key, c.passes ? c.key : 0);
    }
}

TEST_F(DBPageTest, TypingIntoTheNumberColumn) {
    auto& form = Form();
    form.Show();
    form.agdDB.SetCurrent(0, 0);
    // 'a' is filtered out and '3' arrives when the cell already holds two digits, so "12" remains.
    for (wchar_t ch : std::wstring(L"1a23")) form.agdDB.TypeChar(ch);
    EXPECT_EQ(form.agdDB.Cell(0, 0), "12");
    form.agdDB.TypeChar(L'\b');
    form.agdDB.TypeChar(L'5');
    EXPECT_EQ(form.agdDB.Cell(0, 0), "15");
    form.agdDB.CommitEditor();
    EXPECT_EQ(form.agdDB.Cell(0, 0), "15");

    // The type column takes no typed characters, so the cell stays empty.
    form.agdDB.SetCurrent(0, 2);
    form.agdDB.TypeChar(L'M');
    EXPECT_EQ(form.agdDB.Cell(0, 2), "");
}

}  // namespace
}  // namespace mainform_test
