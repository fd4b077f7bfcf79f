// The grid on a real window: rows and the current cell, the in-place editor, key filtering by
// reference, pick lists, passwords, button cells, row commands, clipboard, update brackets, and
// no GDI/USER growth across many reloads.
#include <gtest/gtest.h>
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Grid.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Fixture that puts a 600x400 grid with three columns on the shown host form for each test. It
// also has helpers that fill rows, print the grid as a short string and reach the in-place editor.
class GridTest : public UiTest {
public:  // the case tables' lambdas reach in through a GridTest&
    // The base SetUp runs first because the grid is made on `host`, which only exists once
    // UiTest::SetUp has created and shown the form.
    void SetUp() override {
        UiTest::SetUp();
        grid = std::make_unique<ui::Grid>(host.get());
        grid->SetBounds(0, 0, 600, 400);
        grid->SetCols(3);
    }
    // The grid is released before the base TearDown resets `host`, so the child control goes
    // before the form it was made on.
    void TearDown() override {
        grid.reset();
        UiTest::TearDown();
    }

    // Sets the row count first, because SetCell on a row that does not exist throws
    // std::out_of_range. Only the cells given are written, and shorter inner vectors leave the
    // other columns as they were, so callers that need a clean grid set the rows to 0 first.
    void Fill(const std::vector<std::vector<std::string>>& rows) {
        grid->SetRows(static_cast<int>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) grid->SetCell(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    }

    // Column 0 of every row and the current cell: "A,B,C @1,0".
    std::string State() const {
        std::ostringstream out;
        // A comma goes before every row but the first, and an empty column-0 text gives two commas
        // in a row. For example, rows A, "", B, C with cell 1,2 current give "A,,B,C @1,2"; with
        // no rows only " @-1,-1" is left.
        for (int r = 0; r < grid->Rows(); ++r) out << (r ? "," : "") << grid->Cell(r, 0);
        out << " @" << grid->Row() << "," << grid->Col();
        return out.str();
    }

    // In a pick-list column this handle is a ComboBox rather than an EDIT, as
    // PickListChoosesAndTypedCharactersDoNotEdit checks.
    HWND Editor() const { return grid->EditorHandle(); }

    std::unique_ptr<ui::Grid> grid;
};

// Each case starts from rows A, B, C with cell 0,0 current. In "insert in the middle", 1,2 is
// current, and InsertRow(1) puts an empty row at index 1 while the current index stays 1,2, so it
// now names the new row. In "update brackets nest" there is one EndUpdate more than BeginUpdate,
// and the state still comes out as expected.
TEST_F(GridTest, RowsAndCurrentCell) {
    struct Case {
        const char* name;
        std::function<void(ui::Grid&)> act;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"fresh rows select the first cell", [](ui::Grid&) {}, "A,B,C @0,0"},
        {"insert in the middle keeps the current index", [](ui::Grid& g) { g.SetCurrent(1, 2); g.InsertRow(1); }, "A,,B,C @1,2"},
        {"insert at Rows appends", [](ui::Grid& g) { g.InsertRow(g.Rows()); }, "A,B,C, @0,0"},
        {"deleting the current last row moves up", [](ui::Grid& g) { g.SetCurrent(2, 1); g.DeleteRow(2); }, "A,B @1,1"},
        {"deleting every row leaves no current cell", [](ui::Grid& g) { g.DeleteRow(0); g.DeleteRow(0); g.DeleteRow(0); }, " @-1,-1"},
        {"a row that does not exist is not selected", [](ui::Grid& g) { g.SetCurrent(1, 1); g.SetCurrent(7, 0); g.SetCurrent(0, 9); }, "A,B,C @1,1"},
        {"no rows: selecting does nothing", [](ui::Grid& g) { g.SetRows(0); g.SetCurrent(0, 0); }, " @-1,-1"},
        {"insert into an empty grid selects it", [](ui::Grid& g) { g.SetRows(0); g.InsertRow(0); }, " @0,0"},
        {"fewer rows drops rows at the end", [](ui::Grid& g) { g.SetCurrent(2, 0); g.SetRows(2); }, "A,B @1,0"},
        {"more rows appends empty rows", [](ui::Grid& g) { g.SetRows(5); }, "A,B,C,, @0,0"},
        {"clearing keeps the rows", [](ui::Grid& g) { g.ClearCells(); }, ",, @0,0"},
        {"update brackets nest", [](ui::Grid& g) { g.BeginUpdate(); g.BeginUpdate(); g.InsertRow(0); g.EndUpdate(); g.EndUpdate(); g.EndUpdate(); }, ",A,B,C @0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing to zero rows first means every case gets fresh rows, even after one that grew,
        // shrank or emptied the grid.
        grid->SetRows(0);
        Fill({{"A", "a1", "a2"}, {"B", "b1", "b2"}, {"C", "c1", "c2"}});
        // Set again explicitly, because the cases leave the current cell anywhere, including
        // -1,-1.
        grid->SetCurrent(0, 0);
        c.act(*grid);
        EXPECT_EQ(State(), c.expected);
    }
}

// Reads outside the grid return "", while writes do not. With one row, InsertRow accepts
// 0..Rows(), that is 0..1, so 3 throws. DeleteRow(1) names a row that does not exist. Column(3) is
// past the three columns 0..2.
TEST_F(GridTest, OutOfRangeWritesThrowAndReadsAreEmpty) {
    Fill({{"A"}});
    EXPECT_EQ(grid->Cell(5, 0), "");
    EXPECT_EQ(grid->Cell(-1, -1), "");
    EXPECT_THROW(grid->SetCell(1, 0, "x"), std::out_of_range);
    EXPECT_THROW(grid->InsertRow(3), std::out_of_range);
    EXPECT_THROW(grid->DeleteRow(1), std::out_of_range);
    EXPECT_THROW(grid->Column(3), std::out_of_range);
}

TEST_F(GridTest, InPlaceEditing) {
    struct Case {
        const char* name;
        bool editing;
        bool readOnly;
        std::function<void(GridTest&)> keys;
        std::string whileOpen;  // Cell() before the last key; "-" when no editor is expected
        std::string after;
    };
    const std::vector<Case> cases = {
        {"a printable key starts editing with that key", true, false,
         [](GridTest& t) { t.grid->TypeChar(L'x'); t.grid->TypeChar(L'y'); }, "xy", "xy"},
        {"Enter opens, typing appends, Enter commits", true, false,
         [](GridTest& t) { KeyDown(t.grid->Handle(), VK_RETURN); Char(t.Editor(), L'!'); }, "old!", "old!"},
        {"F2 opens, Escape cancels", true, false,
         [](GridTest& t) { KeyDown(t.grid->Handle(), VK_F2); Char(t.Editor(), L'z'); }, "oldz", "old"},
        {"a read-only column takes no key", true, true, [](GridTest& t) { t.grid->TypeChar(L'x'); }, "-", "old"},
        {"editing switched off takes no key", false, false, [](GridTest& t) { t.grid->TypeChar(L'x'); }, "-", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes any editor first, so no case starts while an editor from the case before is still
        // open.
        grid->CancelEditor();
        Fill({{"k", "old", ""}});
        grid->SetEditing(c.editing);
        // Column settings stay on the grid between cases, so every case sets readOnly, whether it
        // is true or false.
        grid->Column(1).readOnly = c.readOnly;
        grid->SetCurrent(0, 1);
        c.keys(*this);
        if (c.whileOpen == "-") {
            EXPECT_FALSE(grid->IsEditing());
        } else {
            ASSERT_TRUE(grid->IsEditing());
            EXPECT_EQ(grid->Cell(0, 1), c.whileOpen);
            // The closing key is chosen from the case name: Escape must restore "old", and Enter
            // must commit what was typed.
            KeyDown(Editor(), std::string(c.name).find("Escape") != std::string::npos ? VK_ESCAPE : VK_RETURN);
            EXPECT_FALSE(grid->IsEditing());
        }
        EXPECT_EQ(grid->Cell(0, 1), c.after);
    }
}

// Most grids are never edited in a session: the editors are made on the first edit, with the grid's
// font, and kept for the next.
TEST_F(GridTest, EditorsAreMadeOnTheFirstEditWithTheGridsFont) {
    // FindWindowExW with no class and no title returns the first child window. A null result means
    // the grid has no child windows yet, even after it gets a pick list and editing is switched
    // on.
    EXPECT_EQ(FindWindowExW(grid->Handle(), nullptr, nullptr, nullptr), nullptr);
    grid->SetFont(ui::Font{"微软雅黑", 16});
    Fill({{"a", "b", "MySQL"}});
    grid->Column(2).pickList = {"MSSQL", "MySQL"};
    grid->SetEditing(true);
    EXPECT_EQ(FindWindowExW(grid->Handle(), nullptr, nullptr, nullptr), nullptr);

    // Reads the face name of the HFONT that the window reports through WM_GETFONT.
    auto faceOf = [](HWND h) {
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        return std::wstring(lf.lfFaceName);
    };
    grid->SetCurrent(0, 1);
    grid->OpenEditor();
    ASSERT_TRUE(grid->IsEditing());
    const HWND edit = Editor();
    EXPECT_EQ(GetParent(edit), grid->Handle());
    EXPECT_EQ(faceOf(edit), L"微软雅黑");
    grid->CommitEditor();
    // Column 2 has a pick list, so a different kind of editor opens here, and it must carry the
    // grid's font too.
    grid->SetCurrent(0, 2);
    grid->OpenEditor();
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(faceOf(Editor()), L"微软雅黑");
    grid->CancelEditor();
    grid->SetCurrent(0, 1);
    grid->OpenEditor();
    // Reopening column 1 gives back the very window made for the first edit: the editor was kept,
    // not made again.
    EXPECT_EQ(Editor(), edit);
    grid->CancelEditor();
}

TEST_F(GridTest, EditorStandsWhereTheCellsTextStood) {
    // With a title height and row height of 26, the title takes 0..26, row 0 takes 26..52 and row
    // 1 takes 52..78.
    grid->SetRowHeight(26);
    grid->SetTitleHeight(26);
    Fill({{"a", "b", ""}, {"c", "d", ""}});
    grid->SetEditing(true);
    grid->SetCurrent(1, 1);
    grid->OpenEditor();
    ASSERT_TRUE(grid->IsEditing());
    RECT e{};
    GetWindowRect(Editor(), &e);
    // A null source window means screen coordinates. Both corners of the RECT are converted as two
    // POINTs into the grid's client area.
    MapWindowPoints(nullptr, grid->Handle(), reinterpret_cast<POINT*>(&e), 2);
    // Column 1 spans 64..128, row 1 spans 52..78, and a cell's text is centred in it: so is the
    // editor's text, which a single-line EDIT draws at its top.
    EXPECT_GE(e.left, 64);
    EXPECT_LE(e.right, 128);
    EXPECT_GT(e.top, 52);
    EXPECT_LT(e.bottom, 78);
    HDC dc = GetDC(Editor());
    // The editor's own font must be selected for tmHeight to match the text it draws. The old
    // object is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Editor(), WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(Editor(), dc);
    // For character 0, EM_POSFROMCHAR puts the client y in the high word. The short cast keeps it
    // signed.
    const LRESULT at = SendMessageW(Editor(), EM_POSFROMCHAR, 0, 0);
    const int textTop = e.top + static_cast<short>(HIWORD(at));
    // The text's centre, textTop + tmHeight/2, should meet row 1's centre, (52+78)/2 = 65.
    // Doubling both sides keeps the check in integers: |2*textTop + tmHeight - 130| <= 3 allows
    // 1.5 px.
    EXPECT_LE(std::abs(2 * textTop + tm.tmHeight - (52 + 78)), 3) << textTop << " +" << tm.tmHeight;
}

// From 0,0, Right goes to 0,1 and Down to 1,1. Typing Q opens the editor with it, and Tab inside
// the editor commits Q and moves to 1,2. At 1,2, the last cell, Tab stays put, and Up then gives
// 0,2.
TEST_F(GridTest, ArrowsAndTabMoveAndCommit) {
    Fill({{"a", "b", "c"}, {"d", "e", "f"}});
    grid->SetEditing(true);
    grid->SetCurrent(0, 0);
    KeyDown(grid->Handle(), VK_RIGHT);
    KeyDown(grid->Handle(), VK_DOWN);
    EXPECT_EQ(State(), "a,d @1,1");
    grid->TypeChar(L'Q');
    KeyDown(Editor(), VK_TAB);
    EXPECT_EQ(grid->Cell(1, 1), "Q");
    EXPECT_EQ(State(), "a,d @1,2");
    KeyDown(grid->Handle(), VK_TAB);  // the last cell: Tab stays
    KeyDown(grid->Handle(), VK_UP);
    EXPECT_EQ(State(), "a,d @0,2");
}

// The database grid's filter: digits and backspace only in column 0, at most two characters.
TEST_F(GridTest, KeyPressFiltersByReferenceInEditorAndWithoutEditor) {
    Fill({{"", "", ""}});
    grid->SetEditing(true);
    std::vector<wchar_t> seen;
    // The key comes by reference: setting it to 0 drops it, and any other value goes on in its
    // place.
    grid->OnKeyPress = [&](ui::Control& sender, wchar_t& key) {
        EXPECT_EQ(&sender, grid.get());
        seen.push_back(key);
        if (grid->Col() == 0) {
            bool digit = key >= L'0' && key <= L'9';
            // A key is dropped when it is neither a digit nor backspace (8), or when it is a digit
            // and column 0 already holds two characters. Backspace always passes, so a full cell
            // can still be shortened.
            if (!(digit || key == 8) || (digit && grid->Cell(grid->Row(), 0).size() >= 2)) key = 0;
        } else if (key == L'a') {
            key = L'b';  // a replaced character goes on as the new one
        }
    };
    grid->SetCurrent(0, 0);
    grid->TypeChar(L'x');  // no editor yet: discarded before it could start one
    EXPECT_FALSE(grid->IsEditing());
    grid->TypeChar(L'1');
    ASSERT_TRUE(grid->IsEditing());
    // Cell() follows the open editor. '2' makes "12", '-' and ' ' are not digits, and '3' is a
    // digit but the cell already has two characters, so only "12" is left.
    for (wchar_t ch : std::wstring(L"2-3 ")) Char(Editor(), ch);
    EXPECT_EQ(grid->Cell(0, 0), "12");
    Char(Editor(), 8);
    Char(Editor(), L'7');
    EXPECT_EQ(grid->Cell(0, 0), "17");
    KeyDown(Editor(), VK_RETURN);
    EXPECT_EQ(grid->Cell(0, 0), "17");
    // After the commit the stored text is "17". The handler reads that text, drops '5', and so no
    // editor opens.
    grid->TypeChar(L'5');  // no editor, the stored text already has two characters
    EXPECT_FALSE(grid->IsEditing());

    grid->SetCurrent(0, 1);
    // In column 1 the handler turns 'a' into 'b', both for the key that opens the editor and for
    // the one typed in it, which gives "bb".
    grid->TypeChar(L'a');
    Char(Editor(), L'a');
    EXPECT_EQ(grid->Cell(0, 1), "bb");
    // Column 0 alone saw nine keys: x, 1, 2, -, 3, space, backspace, 7 and 5.
    EXPECT_GE(seen.size(), 9u);
}

TEST_F(GridTest, PickListChoosesAndTypedCharactersDoNotEdit) {
    grid->SetEditing(true);
    grid->Column(2).pickList = {"MSSQL", "Ora", "Remote", "SQLite", "MSAcc", "FDAC"};
    Fill({{"0", "x", "Ora"}, {"1", "y", "Other"}});
    int keyPresses = 0;
    grid->OnKeyPress = [&](ui::Control&, wchar_t&) { ++keyPresses; };
    grid->SetCurrent(0, 2);
    // In a pick-list column a printable key does not open the editor; F2 does.
    grid->TypeChar(L'S');
    EXPECT_FALSE(grid->IsEditing());
    KeyDown(grid->Handle(), VK_F2);
    ASSERT_TRUE(grid->IsEditing());
    wchar_t cls[32] = {};
    GetClassNameW(Editor(), cls, 32);
    EXPECT_STREQ(cls, L"ComboBox");
    Char(Editor(), L'S');
    EXPECT_EQ(grid->Cell(0, 2), "Ora");
    // Both 'S' keys reached OnKeyPress, although neither one changed the cell.
    EXPECT_EQ(keyPresses, 2);
    // Index 2 of the list is "Remote" (MSSQL is 0, Ora is 1), and the cell follows the selection
    // at once, before any commit.
    SendMessageW(Editor(), CB_SETCURSEL, 2, 0);
    EXPECT_EQ(grid->Cell(0, 2), "Remote");
    KeyDown(Editor(), VK_RETURN);
    EXPECT_EQ(grid->Cell(0, 2), "Remote");

    grid->SetCurrent(1, 2);  // a stored value outside the list survives opening and closing
    KeyDown(grid->Handle(), VK_RETURN);
    EXPECT_EQ(grid->Cell(1, 2), "Other");
    KeyDown(Editor(), VK_RETURN);
    EXPECT_EQ(grid->Cell(1, 2), "Other");
}

TEST_F(GridTest, PasswordColumnIsMaskedInTheEditorAndNotCopied) {
    grid->SetEditing(true);
    grid->Column(1).password = true;
    Fill({{"0", "secret", ""}});
    grid->SetCurrent(0, 1);
    KeyDown(grid->Handle(), VK_F2);
    ASSERT_TRUE(grid->IsEditing());
    // The editor masks with '*', while Cell() still returns the clear text.
    EXPECT_EQ(SendMessageW(Editor(), EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_EQ(grid->Cell(0, 1), "secret");
    KeyDown(Editor(), VK_ESCAPE);
    grid->SetCurrent(0, 2);  // the next column's editor shows text in the clear
    KeyDown(grid->Handle(), VK_F2);
    // The mask belongs to the column: the editor for column 2 reports 0, that is, no password
    // character.
    EXPECT_EQ(SendMessageW(Editor(), EM_GETPASSWORDCHAR, 0, 0), 0);
}

// Neither copy nor cut hands a password out, and cut does not take it away (a save would then store
// an empty password).
TEST_F(GridTest, CopyAndCutLeaveAPasswordCellAndTheClipboardAlone) {
    // The clipboard is shared between processes, so this test holds it for its whole run.
    ClipboardTurn turn;
    grid->SetEditing(true);
    grid->Column(1).password = true;
    Fill({{"0", "secret", ""}});
    // Returns "(clipboard busy)" when the clipboard cannot be opened, so a failed check shows why.
    // It returns an empty string when the clipboard holds no Unicode text.
    auto clipboard = [&] {
        std::wstring text;
        if (!OpenClipboard(host->Handle())) return std::wstring(L"(clipboard busy)");
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    };
    grid->SetCurrent(0, 0);
    grid->CopyCell();  // "0" now stands on the clipboard
    // Putting a known value there first lets the final check tell whether a copy or cut of the
    // password wrote anything.
    ASSERT_EQ(clipboard(), L"0");
    grid->SetCurrent(0, 1);
    {
        // CtrlHeld sets the thread's key state, so the grid reads these key downs as Ctrl+C and
        // Ctrl+X.
        CtrlHeld ctrl;
        KeyDown(grid->Handle(), 'C');
        KeyDown(grid->Handle(), 'X');
    }
    grid->CutCell();
    EXPECT_EQ(grid->Cell(0, 1), "secret");
    EXPECT_EQ(clipboard(), L"0");
}

TEST_F(GridTest, ButtonCellsFireWithRowAndColumn) {
    grid->Column(1).buttonCells = true;
    grid->Column(1).width = 200;
    grid->SetRowHeight(26);
    grid->SetTitleHeight(26);
    Fill({{"a", "b", ""}, {"c", "d", ""}});
    std::vector<std::pair<int, int>> clicks;
    grid->OnButtonClick = [&](ui::Grid& g, int r, int c) {
        EXPECT_EQ(&g, grid.get());
        clicks.emplace_back(r, c);
    };
    // The button sits at the right end of the cell: column 1 spans 64..264, row 1 spans 52..78.
    LPARAM at = MAKELPARAM(255, 65);
    // With a width of 200, column 1 spans 64..264. Point 255,65 falls in row 1 near the cell's
    // right end and fires (1,1). Point 100,65 only makes 1,1 current.
    SendMessageW(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, at);
    SendMessageW(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 65));  // the text part
    SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 65));
    // A direct ClickButton fires for row 0 without moving the current cell, which stays 1,1.
    grid->ClickButton(0, 1);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_pair(1, 1));
    EXPECT_EQ(clicks[1], std::make_pair(0, 1));
    EXPECT_EQ(State(), "a,c @1,1");
}

TEST_F(GridTest, RowCommandsAskBeforeDeleting) {
    Fill({{"A"}, {"B"}, {"C"}});
    grid->SetEditing(true);
    grid->SetCurrent(1, 0);
    {
        CtrlHeld ctrl;
        // While row commands are off, Ctrl+Delete neither asks nor deletes.
        KeyDown(grid->Handle(), VK_DELETE);  // row commands still off
    }
    EXPECT_TRUE(dialogs.calls.empty());
    grid->SetRowCommands(true);
    // The answers are used in order. The first Ctrl+Delete gets No and B stays. The second gets
    // Yes, and row 1 then holds C. Ctrl+Insert inserts an empty row without asking, so only two
    // dialogs are seen.
    dialogs.answers = {IDNO, IDYES};
    {
        CtrlHeld ctrl;
        KeyDown(grid->Handle(), VK_DELETE);
        EXPECT_EQ(State(), "A,B,C @1,0");
        KeyDown(grid->Handle(), VK_DELETE);
        EXPECT_EQ(State(), "A,C @1,0");
        KeyDown(grid->Handle(), VK_INSERT);
        EXPECT_EQ(State(), "A,,C @1,0");
    }
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].caption, "服务监控工具");
    // The caption is the application title set in UiTest::SetUp, and MB_DEFBUTTON2 makes No the
    // default answer.
    EXPECT_EQ(dialogs.calls[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    grid->AppendRowCommand();
    // Appending adds an empty row at the end and makes it current: row 3, column 0.
    EXPECT_EQ(State(), "A,,C, @3,0");
}

TEST_F(GridTest, ClipboardCopyCutAndPaste) {
    ClipboardTurn turn;
    Fill({{"one", "two", "three"}, {"", "", ""}});
    grid->SetEditing(true);
    grid->Column(2).readOnly = true;
    grid->SetCurrent(0, 0);
    {
        CtrlHeld ctrl;
        KeyDown(grid->Handle(), 'C');
        grid->SetCurrent(1, 1);
        // Ctrl+V pastes the "one" copied from 0,0 into 1,1. CutCell at 0,1 then moves "two" onto
        // the clipboard, ready for PasteCells at 1,0.
        KeyDown(grid->Handle(), 'V');
    }
    EXPECT_EQ(grid->Cell(1, 1), "one");
    grid->SetCurrent(0, 1);
    grid->CutCell();
    EXPECT_EQ(grid->Cell(0, 1), "");
    grid->SetCurrent(1, 0);
    grid->PasteCells();
    EXPECT_EQ(grid->Cell(1, 0), "two");
    grid->SetCurrent(0, 2);  // read-only: cut leaves the text
    grid->CutCell();
    EXPECT_EQ(grid->Cell(0, 2), "three");
}

TEST_F(GridTest, UpdateBracketHoldsTheRepaintUntilTheEnd) {
    Fill({{"a"}});
    // Painting now clears any pending update region, so one seen later can only come from
    // EndUpdate.
    UpdateWindow(grid->Handle());
    grid->BeginUpdate();
    grid->SetRows(50);
    grid->SetCell(3, 0, "x");
    grid->InsertRow(0);
    // Fifty rows, a cell write and an insert leave no update region while the bracket is open.
    EXPECT_FALSE(GetUpdateRect(grid->Handle(), nullptr, FALSE));
    grid->EndUpdate();
    EXPECT_TRUE(GetUpdateRect(grid->Handle(), nullptr, FALSE));
    UpdateWindow(grid->Handle());
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(grid->Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nMax, 50);  // 51 rows need the vertical scroll bar
}

// Live GDI objects of this process: GetGuiResources, or where that is a stub (Wine) the entries in
// use in the process's GDI handle table, which the PEB points to (x64 offset 0xF8; 24-byte entries
// whose type byte sits at offset 14).
DWORD GdiObjects() {
    // A zero from GetGuiResources is taken to mean the call is not supported. The count then falls
    // back to the handle table.
    if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
    // With natural alignment, object takes bytes 0..7, owner 8..11, unique 12..13, type 14, flags
    // 15 and user 16..23, which the static_assert pins to 24 bytes.
    struct Entry {
        UINT64 object;
        ULONG owner;
        USHORT unique;
        UCHAR type;
        UCHAR flags;
        UINT64 user;
    };
    static_assert(sizeof(Entry) == 24);
    auto* peb = reinterpret_cast<const BYTE*>(NtCurrentTeb()->ProcessEnvironmentBlock);
    const Entry* table = *reinterpret_cast<const Entry* const*>(peb + 0xF8);
    // A null table gives 0. The brush check in ReloadsDoNotGrowGdiOrUserObjects then fails,
    // because 0 is never 0 + 10.
    if (!table) return 0;
    DWORD n = 0;
    for (size_t i = 0; i < 0x10000; ++i)
        if (table[i].type != 0 && table[i].object != 0) ++n;
    return n;
}

// Adds one for each window it is called with, then runs the same callback over that window's
// children. Returning TRUE lets the enumeration go on.
BOOL CALLBACK CountWindow(HWND h, LPARAM count) {
    ++*reinterpret_cast<DWORD*>(count);
    EnumChildWindows(h, CountWindow, count);
    return TRUE;
}

// USER objects: GetGuiResources, or where that is a stub the windows of this thread.
DWORD UserObjects() {
    if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return n;
    DWORD n = 0;
    // The fallback counts each window of this thread, starting from its top-level windows.
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST_F(GridTest, ReloadsDoNotGrowGdiOrUserObjects) {
    {  // the count must see objects come and go, or the check below proves nothing
        // Ten brushes must raise the count by exactly 10 and deleting them must bring it back;
        // otherwise the limits at the end prove nothing.
        DWORD before = GdiObjects();
        std::vector<HBRUSH> brushes;
        for (int i = 0; i < 10; ++i) brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
        EXPECT_EQ(GdiObjects(), before + 10);
        for (HBRUSH b : brushes) DeleteObject(b);
        EXPECT_EQ(GdiObjects(), before);
    }
    grid->SetCols(7);
    grid->SetEditing(true);
    grid->Column(2).pickList = {"MSSQL", "Ora"};
    grid->Column(6).password = true;
    auto reload = [&](int n) {
        grid->BeginUpdate();
        // Rows 0, 3, …, 99 get text, 34 of them in all. The loop from 99 down to 0 then deletes
        // the empty rows, and going downward means no index still to be visited shifts. Row 100 is
        // never visited, so 35 rows are left.
        grid->SetRows(101);
        grid->ClearCells();
        for (int r = 0; r < 100; r += 3)
            for (int c = 0; c < 7; ++c) grid->SetCell(r, c, "cell " + std::to_string(n + r + c));
        for (int r = 99; r >= 0; --r)
            if (grid->Cell(r, 0).empty()) grid->DeleteRow(r);
        // The current column cycles through n % 7, so every kind of column, including the pick
        // list and the password column, takes its turn.
        grid->SetCurrent(0, n % 7);
        grid->EndUpdate();
        if (n % 25 == 0) {  // opening an editor costs a focus round trip to the X server
            grid->OpenEditor();
            grid->CancelEditor();
        }
        // Forces a paint on each reload, so any GDI objects made while painting come and go inside
        // the loop.
        RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        app.ProcessMessages();
    };
    // The 20 warm-up reloads come before the baseline, so objects made only once, such as the
    // editors made on the first edit, are already counted.
    for (int i = 0; i < 20; ++i) reload(i);
    DWORD gdiBefore = GdiObjects();
    DWORD userBefore = UserObjects();
    for (int i = 0; i < 1000; ++i) reload(i);
    DWORD gdiAfter = GdiObjects();
    DWORD userAfter = UserObjects();
    std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu\n", gdiBefore, gdiAfter, userBefore, userAfter);
    // Two objects of slack allow for a few one-time allocations, while one object lost per reload
    // would add about 1000.
    EXPECT_LE(gdiAfter, gdiBefore + 2);
    EXPECT_LE(userAfter, userBefore + 2);
}

}  // namespace
}  // namespace ui_test
