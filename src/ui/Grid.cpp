// The grid control: text cells under a title row, per-column settings, rows and the current cell,
// row commands, the clipboard and the window messages; the view and the editor have files of their own.
#include "ui/Grid.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Detail.h"
#include "ui/GridImpl.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

using namespace detail;

namespace {

// The clipboard, open for the scope.
class ClipboardSession {
public:
    explicit ClipboardSession(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    ~ClipboardSession() {
        if (open_) CloseClipboard();
    }
    bool Open() const { return open_; }

private:
    bool open_;
};

void PutClipboardText(HWND owner, const std::wstring& text) {
    ClipboardSession clip(owner);
    if (!clip.Open()) throw std::runtime_error("Cannot open clipboard");
    EmptyClipboard();
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!mem) throw std::bad_alloc();
    void* p = GlobalLock(mem);
    memcpy(p, text.c_str(), bytes);
    GlobalUnlock(mem);
    if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
}

std::optional<std::wstring> ClipboardText(HWND owner) {
    ClipboardSession clip(owner);
    if (!clip.Open()) throw std::runtime_error("Cannot open clipboard");
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    const auto* p = static_cast<const wchar_t*>(GlobalLock(data));
    if (!p) return std::nullopt;
    std::wstring text(p);
    GlobalUnlock(data);
    return text;
}

}  // namespace

// ---- Grid ------------------------------------------------------------------------------------

Grid::Grid(WinControl* parent) : WinControl(parent), impl_(std::make_unique<Impl>(*this)) {
    width_ = 320;
    height_ = 120;
    CreateOwn(GridClassName(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0,
              ParentWindow());
    ApplyFont();
    impl_->Refresh();
}

Grid::~Grid() {
    impl_->DestroyEditors();
    // The window must not reach this object once impl_ is gone.
    HWND h = hwnd_;
    Unbind();
    if (h) DestroyWindow(h);
}

COLORREF Grid::DefaultColor() const { return CurrentStyle().window; }

void Grid::FontChanged() {
    if (!impl_) return;
    for (HWND h : {impl_->edit, impl_->combo})
        if (h) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), TRUE);
    impl_->Refresh();
}

int Grid::Rows() const { return impl_->Rows(); }

// Negative counts become 0. When the current row would be dropped (count <= row, e.g. row 5 with
// SetRows(5)), the editor is closed without storing, because its cell is going away. New rows get
// Cols() empty cells and a tag of 0, and FixCurrent runs only after both vectors have their new
// size.
void Grid::SetRows(int count) {
    count = std::max(count, 0);
    Impl& m = *impl_;
    if (count <= m.row) m.Close(false, false);
    m.cells.resize(static_cast<size_t>(count), std::vector<std::string>(static_cast<size_t>(m.Cols())));
    m.rowTags.resize(static_cast<size_t>(count), 0);
    m.FixCurrent();
    m.Refresh();
}

int Grid::Cols() const { return impl_->Cols(); }

// Works like SetRows for columns: the settings vector and every row are resized together, so each
// row keeps exactly Cols() cells. The editor is closed without storing when its column is removed.
void Grid::SetCols(int count) {
    count = std::max(count, 0);
    Impl& m = *impl_;
    if (count <= m.col) m.Close(false, false);
    m.columns.resize(static_cast<size_t>(count));
    for (auto& r : m.cells) r.resize(static_cast<size_t>(count));
    m.FixCurrent();
    m.Refresh();
}

// The reference points into the columns vector, so a later SetCols that resizes that vector may
// invalidate it.
GridColumn& Grid::Column(int col) {
    if (col < 0 || col >= Cols()) throw std::out_of_range("Grid column " + std::to_string(col) + " out of range");
    return impl_->columns[static_cast<size_t>(col)];
}

void Grid::Invalidate() { impl_->Refresh(); }

// Reading out of range gives an empty string instead of throwing, unlike SetCell.
std::string Grid::Cell(int row, int col) const {
    const Impl& m = *impl_;
    if (row < 0 || row >= m.Rows() || col < 0 || col >= m.Cols()) return {};
    // While the editor is open, the stored cell still holds the value from before the edit. The
    // editor's text is what the user sees, so it wins.
    if (m.editorOpen && row == m.row && col == m.col) return m.EditorText();
    return m.cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void Grid::SetCell(int row, int col, const std::string& text) {
    Impl& m = *impl_;
    if (row < 0 || row >= m.Rows() || col < 0 || col >= m.Cols())
        throw std::out_of_range("Grid cell (" + std::to_string(row) + ", " + std::to_string(col) + ") out of range");
    m.cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    // Keeps an open editor showing the new value, so a later commit does not write the old text
    // back over it.
    if (m.editorOpen && row == m.row && col == m.col) m.SetEditorText(text);
    m.Refresh();
}

void Grid::ClearCells() {
    Impl& m = *impl_;
    // The editor is closed without storing before clearing; otherwise a later commit would write
    // its text into a cleared cell.
    m.Close(false, false);
    for (auto& r : m.cells)
        for (auto& c : r) c.clear();
    m.Refresh();
}

void Grid::InsertRow(int index) {
    Impl& m = *impl_;
    if (index < 0 || index > m.Rows()) throw std::out_of_range("Grid row " + std::to_string(index) + " out of range");
    // Rows at and after index move down by one, so the editor is committed before the shift.
    m.CommitEditor(false);
    m.cells.insert(m.cells.begin() + index, std::vector<std::string>(static_cast<size_t>(m.Cols())));
    m.rowTags.insert(m.rowTags.begin() + index, 0);
    m.FixCurrent();
    m.Refresh();
}

void Grid::DeleteRow(int index) {
    Impl& m = *impl_;
    if (index < 0 || index >= m.Rows()) throw std::out_of_range("Grid row " + std::to_string(index) + " out of range");
    // The editor's text is kept only when the deleted row is not the one being edited; an edit in
    // the deleted row is discarded.
    m.Close(index != m.row, false);
    m.cells.erase(m.cells.begin() + index);
    m.rowTags.erase(m.rowTags.begin() + index);
    m.FixCurrent();
    m.Refresh();
}

intptr_t Grid::RowTag(int row) const {
    const Impl& m = *impl_;
    if (row < 0 || row >= m.Rows()) return 0;
    return m.rowTags[static_cast<size_t>(row)];
}

void Grid::SetRowTag(int row, intptr_t tag) {
    Impl& m = *impl_;
    if (row < 0 || row >= m.Rows()) throw std::out_of_range("Grid row " + std::to_string(row) + " out of range");
    m.rowTags[static_cast<size_t>(row)] = tag;
}

// Brackets nest: each BeginUpdate adds one, and repainting resumes only when the count is back at
// zero.
void Grid::BeginUpdate() { ++impl_->updateCount; }

void Grid::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate returns here, so the count never goes below
    // zero. Only the outermost EndUpdate refreshes, once for everything changed inside the
    // bracket.
    if (impl_->updateCount == 0) return;
    if (--impl_->updateCount == 0) impl_->Refresh();
}

int Grid::Row() const { return impl_->row; }
int Grid::Col() const { return impl_->col; }

void Grid::SetCurrent(int row, int col) {
    Impl& m = *impl_;
    // An invalid cell is ignored silently here, unlike SetCell, which throws.
    if (row < 0 || row >= m.Rows() || col < 0 || col >= m.Cols()) return;
    m.MoveTo(row, col);
}

void Grid::SetEditing(bool allowed) {
    impl_->editingAllowed = allowed;
    if (!allowed) impl_->CommitEditor(false);
}

bool Grid::IsEditing() const { return impl_->editorOpen; }

void Grid::OpenEditor() { impl_->Open(std::nullopt); }
void Grid::CommitEditor() { impl_->CommitEditor(true); }
void Grid::CancelEditor() { impl_->Close(false, true); }
HWND Grid::EditorHandle() const { return impl_->editorOpen ? impl_->ActiveEditor() : nullptr; }

void Grid::SetRowCommands(bool allowed) { impl_->rowCommands = allowed; }

void Grid::InsertRowCommand() {
    // With no rows, Row() is -1 and max gives 0, so the row goes in at the top. The current cell
    // then moves onto the new row.
    int at = std::max(Row(), 0);
    InsertRow(at);
    impl_->MoveTo(at, std::max(Col(), 0));
}

void Grid::AppendRowCommand() {
    InsertRow(Rows());
    // Rows() is read after the insert, so Rows() - 1 is the new last row.
    impl_->MoveTo(Rows() - 1, std::max(Col(), 0));
}

void Grid::DeleteRowCommand() {
    if (Row() < 0) return;
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter at the question does not
    // delete.
    int answer = Application::Instance().MessageBox("是否删除当前行？", "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Row() is checked again because the modal message box runs a message loop in which the rows
    // can change. The handler is called before DeleteRow, so it still sees the row.
    if (answer != IDYES || Row() < 0) return;
    const int row = Row();
    if (OnRowDeleting) OnRowDeleting(*this, row);
    DeleteRow(row);
}

void Grid::CopyCell() {
    if (Row() < 0) return;
    if (impl_->columns[static_cast<size_t>(Col())].password) return;  // never hand a password out
    // Cell() is used, so an open editor's text is copied rather than the stored value.
    PutClipboardText(hwnd_, Widen(Cell(Row(), Col())));
}

void Grid::CutCell() {
    // As copy, cut hands no password out, so it must not take one away either.
    if (Row() < 0 || !impl_->CanEdit(Row(), Col()) || impl_->columns[static_cast<size_t>(Col())].password) return;
    CopyCell();
    // SetCell also updates an open editor, so the cut shows there as well.
    SetCell(Row(), Col(), "");
}

void Grid::PasteCells() {
    Impl& m = *impl_;
    if (m.row < 0) return;
    // The clipboard is read first, so nothing happens at all when it holds no text, even with the
    // editor open.
    std::optional<std::wstring> text = ClipboardText(hwnd_);
    if (!text) return;
    if (m.editorOpen) {
        SendMessageW(m.ActiveEditor(), WM_PASTE, 0, 0);
        return;
    }
    // Starts with one empty row. Tab ends a field and a line feed ends a row; carriage returns are
    // skipped, so CRLF and LF behave alike. For example, "a\tb\r\nc\r\n" gives [[a,b],[c],[""]].
    std::vector<std::vector<std::wstring>> block{{}};
    std::wstring field;
    for (wchar_t ch : *text) {
        if (ch == L'\r') continue;
        if (ch == L'\t') {
            block.back().push_back(field);
            field.clear();
        } else if (ch == L'\n') {
            block.back().push_back(field);
            field.clear();
            block.emplace_back();
        } else {
            field += ch;
        }
    }
    block.back().push_back(field);
    // A trailing line break, as spreadsheets put on copies, leaves a last row with one empty
    // field; it is dropped so it does not blank the cell below. With only one row it stays, so
    // pasting an empty text empties the current cell.
    if (block.size() > 1 && block.back().size() == 1 && block.back()[0].empty()) block.pop_back();
    // The block is clipped at the grid's bottom and right edges. Cells that CanEdit rejects are
    // skipped but keep their place, so the rest of the block stays aligned.
    for (size_t i = 0; i < block.size(); ++i) {
        int r = m.row + static_cast<int>(i);
        if (r >= m.Rows()) break;
        for (size_t j = 0; j < block[i].size(); ++j) {
            int c = m.col + static_cast<int>(j);
            if (c >= m.Cols()) break;
            if (m.CanEdit(r, c)) m.cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = Narrow(block[i][j]);
        }
    }
    m.Refresh();
}

void Grid::SetRowHeight(int px) {
    // Never below 4 pixels; a title height of 0 leaves no title area at all.
    impl_->rowHeight = std::max(px, 4);
    impl_->Refresh();
}

void Grid::SetTitleHeight(int px) {
    impl_->titleHeight = std::max(px, 0);
    impl_->Refresh();
}

void Grid::SetGridColor(COLORREF c) {
    impl_->gridColor = c;
    impl_->Refresh();
}

void Grid::ClickButton(int row, int col) {
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return;
    // Out-of-range cells are ignored, and the editor is committed before the handler runs, so the
    // handler reads settled cell values.
    impl_->CommitEditor(false);
    if (OnButtonClick) OnButtonClick(*this, row, col);
}

// Takes the same path as a WM_CHAR from the keyboard.
void Grid::TypeChar(wchar_t ch) { impl_->Char(ch); }

bool Grid::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (!impl_) return false;
    Impl& m = *impl_;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        m.Paint(dc);
        EndPaint(hwnd_, &ps);
        return true;
    }
    case WM_ERASEBKGND:
        // The background erase is skipped; answering 1 stops the default erase and the flicker
        // between erase and paint.
        result = 1;
        return true;
    case WM_SIZE:
        m.Refresh();
        return true;
    case WM_GETDLGCODE:
        // Makes the dialog manager hand Tab, Enter, the arrows and characters to the grid instead
        // of using them for dialog navigation.
        result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repaints for the focus change and returns false, so the base handling still runs.
        InvalidateRect(hwnd_, nullptr, FALSE);
        return false;
    case WM_KEYDOWN:
        // When KeyDown returns false, the key goes on to default processing.
        return m.KeyDown(static_cast<UINT>(wp));
    case WM_CHAR:
        m.Char(static_cast<wchar_t>(wp));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        m.MouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), msg == WM_LBUTTONDBLCLK);
        return true;
    case WM_MOUSEMOVE:
        m.MouseMove(GET_X_LPARAM(lp));
        return true;
    case WM_LBUTTONUP:
        m.MouseUp(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return true;
    case WM_SETCURSOR:
        // The position comes from GetCursorPos, because WM_SETCURSOR does not carry it. While a
        // column is being dragged (resizingCol >= 0), the resize cursor stays even away from the
        // edge.
        if (LOWORD(lp) == HTCLIENT) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd_, &pt);
            if (m.resizingCol >= 0 || m.ResizeColumnAt(pt.x, pt.y) >= 0) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
                result = TRUE;
                return true;
            }
        }
        return false;
    case WM_RBUTTONDOWN:
        ::SetFocus(hwnd_);
        return true;
    case WM_CONTEXTMENU: {
        int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        // (-1, -1) means the menu was asked for from the keyboard. The menu is then placed at the
        // bottom-left of the current cell, or at the client's top-left corner when there are no
        // rows.
        if (x == -1 && y == -1) {
            POINT pt{0, 0};
            if (m.row >= 0) {
                RECT cell = m.CellRect(m.row, m.col);
                pt = POINT{cell.left, cell.bottom};
            }
            ClientToScreen(hwnd_, &pt);
            x = pt.x;
            y = pt.y;
        }
        m.ContextMenu(x, y);
        return true;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        // The live thumb position is read with SIF_TRACKPOS rather than from the 16-bit position
        // packed into wParam.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd_, bar, &si);
        m.Scroll(bar, LOWORD(wp), si.nTrackPos);
        return true;
    }
    case WM_MOUSEWHEEL: {
        // One notch (WHEEL_DELTA, 120) moves three rows, and a positive delta moves up; for
        // example, a delta of 240 gives steps 2 and topRow -= 6. Integer division drops partial
        // deltas, and the editor is committed first because its cell may scroll away.
        int steps = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        m.CommitEditor(false);
        m.topRow -= steps * 3;
        m.Refresh();
        return true;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // These return false directly, so WinControl::HandleMessage never sees them.
        return false;
    default:
        return WinControl::HandleMessage(msg, wp, lp, result);
    }
}

}  // namespace ui
