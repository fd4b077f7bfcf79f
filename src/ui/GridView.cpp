// The grid's view: scrolling, the current cell, painting through a back buffer, and the mouse.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/Text.h"
#include "ui/Detail.h"
#include "ui/GridImpl.h"
#include "ui/PopupMenu.h"

using platform::Widen;

namespace ui {

using namespace detail;

namespace {

std::wstring Masked(const std::wstring& text) {
    size_t points = 0;
    for (wchar_t ch : text)
        if (ch < 0xDC00 || ch > 0xDFFF) ++points;  // a surrogate pair counts once
    return std::wstring(points, L'*');
}

}  // namespace

// GetClientRect fills the rectangle with left and top at 0, so callers use right and bottom as the
// width and height.
RECT Grid::Impl::Client() const {
    RECT r{};
    GetClientRect(g.hwnd_, &r);
    return r;
}

// A new GridGeometry is built on every call from the column widths, the row count, the client
// size, both heights and the scroll position, so it reflects any resize or column change at once;
// Paint takes one copy for the whole frame.
GridGeometry Grid::Impl::Geometry() const {
    RECT r = Client();
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (const auto& c : columns) widths.push_back(c.width);
    return GridGeometry(std::move(widths), Rows(), r.right, r.bottom, rowHeight, titleHeight, {topRow, scrollX});
}

RECT Grid::Impl::ButtonRect(const RECT& cell) {
    return ToRect(GridGeometry::ButtonRect(GridRect{cell.left, cell.top, cell.right, cell.bottom}));
}

// r and c are written only on a hit, so callers read them only after a true result.
bool Grid::Impl::HitCell(int x, int y, int& r, int& c) const {
    std::optional<GridCellRef> hit = Geometry().HitCell(x, y);
    if (!hit) return false;
    r = hit->row;
    c = hit->col;
    return true;
}

void Grid::Impl::SetScroll(GridScroll s) {
    topRow = s.topRow;
    scrollX = s.scrollX;
}

// False when editing is switched off, when the column is read-only, or for any index out of range,
// including the -1 row and column of an empty grid.
bool Grid::Impl::CanEdit(int r, int c) const {
    return editingAllowed && r >= 0 && r < Rows() && c >= 0 && c < Cols() && !columns[static_cast<size_t>(c)].readOnly;
}

// While updateCount is above zero, or before the window exists, nothing happens. Otherwise the
// scroll bars come first because they clamp topRow and scrollX, so the editor is then placed
// against the final scroll. The client is invalidated without erasing, since Paint covers every
// pixel.
void Grid::Impl::Refresh() {
    if (updateCount > 0 || !g.hwnd_) return;
    UpdateScrollBars();
    PlaceEditor();
    InvalidateRect(g.hwnd_, nullptr, FALSE);
}

void Grid::Impl::UpdateScrollBars() {
    ClampScroll();
    // The vertical range counts rows: with 100 rows and 20 visible, nMax is 99 and nPage 20, so
    // the thumb runs from 0 to 80.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(Rows() - 1, 0),
                  static_cast<UINT>(VisibleRows()), topRow, 0};
    // When every row fits, both nMax and nPage become 0, which leaves no range to scroll.
    if (Rows() <= VisibleRows()) si.nMax = 0, si.nPage = 0;
    SetScrollInfo(g.hwnd_, SB_VERT, &si, TRUE);
    RECT r = Client();
    // The horizontal range counts pixels, with the client width as the page; the max with 1 keeps
    // nPage above zero for a window of no width.
    SCROLLINFO sh{sizeof(sh), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(TotalWidth() - 1, 0),
                  static_cast<UINT>(std::max<LONG>(r.right, 1)), scrollX, 0};
    if (TotalWidth() <= r.right) sh.nMax = 0, sh.nPage = 0;
    SetScrollInfo(g.hwnd_, SB_HORZ, &sh, TRUE);
}

// Any open edit is stored first, without moving the focus. Positions are changed without bounds,
// so SB_BOTTOM sets topRow to Rows(), one past the last row; Refresh clamps them through
// UpdateScrollBars. Codes not listed return without a refresh.
void Grid::Impl::Scroll(int bar, int code, int thumb) {
    CommitEditor(false);
    if (bar == SB_VERT) {
        int page = VisibleRows();
        switch (code) {
        case SB_LINEUP: --topRow; break;
        case SB_LINEDOWN: ++topRow; break;
        case SB_PAGEUP: topRow -= page; break;
        case SB_PAGEDOWN: topRow += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: topRow = thumb; break;
        case SB_TOP: topRow = 0; break;
        case SB_BOTTOM: topRow = Rows(); break;
        default: return;
        }
    } else {
        RECT r = Client();
        switch (code) {
        // A line is 20 pixels and a page is the client width.
        case SB_LINELEFT: scrollX -= 20; break;
        case SB_LINERIGHT: scrollX += 20; break;
        case SB_PAGELEFT: scrollX -= r.right; break;
        case SB_PAGERIGHT: scrollX += r.right; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scrollX = thumb; break;
        default: return;
        }
    }
    Refresh();
}

// An empty grid has no current cell (-1, -1); otherwise each index is pulled into range, so -1
// becomes 0 and a row past the end becomes the last row.
void Grid::Impl::FixCurrent() {
    if (Rows() == 0 || Cols() == 0) {
        row = col = -1;
        return;
    }
    if (row < 0) row = 0;
    if (row >= Rows()) row = Rows() - 1;
    if (col < 0) col = 0;
    if (col >= Cols()) col = Cols() - 1;
}

// The target is clamped, so MoveTo(Rows(), 0) lands on the last row. Moving to the cell that is
// already current returns before CommitEditor, so an open editor stays open; otherwise the edit is
// stored while row and col still name its cell.
void Grid::Impl::MoveTo(int r, int c) {
    if (Rows() == 0 || Cols() == 0) return;
    r = std::clamp(r, 0, Rows() - 1);
    c = std::clamp(c, 0, Cols() - 1);
    if (r == row && c == col) return;
    CommitEditor(false);
    row = r;
    col = c;
    EnsureVisible(row, col);
    Refresh();
}

void Grid::Impl::Paint(HDC target) {
    RECT client = Client();
    BackBuffer buf(target, client.right, client.bottom);
    HDC dc = buf.Dc();
    const Style& st = CurrentStyle();
    COLORREF back = g.EffectiveColor();
    COLORREF lines = gridColor != CLR_INVALID ? gridColor : st.gridLine;
    FillSolid(dc, client, back);
    Selection font(dc, g.hfont_ ? static_cast<HGDIOBJ>(g.hfont_) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    // Focus held by the open editor counts as the grid's own.
    bool focused = GetFocus() == g.hwnd_ || (editorOpen && GetFocus() == ActiveEditor());
    const GridGeometry geometry = Geometry();

    for (int c = 0; c < Cols(); ++c) {
        const GridColumn& column = columns[static_cast<size_t>(c)];
        int left = geometry.ColumnLeft(c);
        RECT r{left, 0, left + column.width, titleHeight};
        // Titles wholly left or right of the client are skipped.
        if (r.right < 0 || r.left > client.right) continue;
        FillSolid(dc, r, st.gridTitle);
        FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, st.bevelShadow);
        FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, st.bevelShadow);
        RECT t = r;
        InflateRect(&t, -kTextPad, 0);
        std::wstring title = Widen(column.title);
        SetTextColor(dc, st.gridTitleText);
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &t,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }

    // One row more than VisibleRows covers a partly shown last row; the min keeps it inside the
    // data.
    int last = std::min(Rows(), topRow + geometry.VisibleRows() + 1);
    for (int r = topRow; r < last; ++r) {
        for (int c = 0; c < Cols(); ++c) {
            const GridColumn& column = columns[static_cast<size_t>(c)];
            RECT cell = ToRect(geometry.CellRect(r, c));
            if (cell.right < 0 || cell.left > client.right) continue;
            bool current = r == row && c == col;
            // Around an open editor the cell shows as the editor does, not as the selection.
            bool underEditor = current && editorOpen;
            bool selected = current && !underEditor;
            COLORREF bg = selected ? st.selection : column.color != CLR_INVALID ? column.color : back;
            // Under an open EDIT the cell takes the system window colour to match the edit box; a
            // combo keeps the column colour.
            if (underEditor && !comboActive) bg = GetSysColor(COLOR_WINDOW);
            FillSolid(dc, cell, bg);
            RECT text = cell;
            if (column.buttonCells) text.right = ButtonRect(cell).left;
            InflateRect(&text, -kTextPad, 0);
            // The cell under the editor draws no text, so the stored value does not show through
            // beside the editor's.
            std::wstring value = underEditor ? std::wstring() : Widen(cells[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            if (column.password) value = Masked(value);
            UINT align = column.align == TextAlign::Center ? DT_CENTER : column.align == TextAlign::Right ? DT_RIGHT : DT_LEFT;
            SetTextColor(dc, selected ? st.selectionText : g.EffectiveTextColor(st.windowText));
            DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &text,
                      align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            if (column.buttonCells) PaintCellButton(dc, ButtonRect(cell), r == pressedRow && c == pressedCol);
            // Lines go on the cell's own last column and row of pixels, so two neighbouring cells
            // share one line.
            FillSolid(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, lines);
            FillSolid(dc, RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, lines);
            // The focus rectangle is drawn only when no editor is open, inset to stay inside the
            // grid lines.
            if (current && focused && !editorOpen) {
                RECT f = cell;
                InflateRect(&f, -1, -1);
                f.right -= 1;
                f.bottom -= 1;
                SetTextColor(dc, st.selectionText);
                DrawFocusRect(dc, &f);
            }
        }
    }
    buf.CopyTo(target, client);
}

void Grid::Impl::PaintCellButton(HDC dc, const RECT& r, bool pressed) {
    const Style& st = CurrentStyle();
    FillSolid(dc, r, pressed ? st.buttonDown : st.cellButton);
    Brush frame(CreateSolidBrush(st.buttonBorder));
    FrameRect(dc, &r, frame.Get());
    SetTextColor(dc, st.text);
    RECT t = r;
    DrawTextW(dc, L"...", 3, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A resize edge takes precedence over the cell beneath it, except on a double click.
void Grid::Impl::MouseDown(int x, int y, bool dbl) {
    ::SetFocus(g.hwnd_);
    int rc = ResizeColumnAt(x, y);
    if (rc >= 0 && !dbl) {
        CommitEditor(true);
        resizingCol = rc;
        resizeStartX = x;
        resizeStartWidth = columns[static_cast<size_t>(rc)].width;
        // Capture keeps MouseMove and MouseUp arriving while the pointer leaves the window.
        SetCapture(g.hwnd_);
        return;
    }
    int r, c;
    if (!HitCell(x, y, r, c)) return;
    const GridColumn& column = columns[static_cast<size_t>(c)];
    RECT cell = CellRect(r, c);
    POINT pt{x, y};
    // Pressing a button only moves the current cell and marks the button as pressed; the click
    // itself fires in MouseUp.
    if (column.buttonCells) {
        RECT b = ButtonRect(cell);
        if (PtInRect(&b, pt)) {
            MoveTo(r, c);
            pressedRow = r;
            pressedCol = c;
            SetCapture(g.hwnd_);
            InvalidateRect(g.hwnd_, nullptr, FALSE);
            return;
        }
    }
    // wasCurrent is read before MoveTo changes row and col. A single click opens the editor only
    // on the cell that was already current; a double click always opens it, and on a combo it also
    // drops the list.
    bool wasCurrent = r == row && c == col;
    MoveTo(r, c);
    if (dbl || (wasCurrent && !editorOpen)) {
        if (Open(std::nullopt) && comboActive && dbl) SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    }
}

// The width is measured from where the drag started: a width of 80 dragged from x=200 to x=150
// becomes 30, and dragged to x=100 becomes max(8, -20) = 8.
void Grid::Impl::MouseMove(int x) {
    if (resizingCol < 0) return;
    columns[static_cast<size_t>(resizingCol)].width = std::max(kMinColumnWidth, resizeStartWidth + x - resizeStartX);
    Refresh();
}

// The pressed state is cleared and capture released before ClickButton runs. The click fires only
// if the recorded cell still exists and the pointer is still over its button.
void Grid::Impl::MouseUp(int x, int y) {
    if (resizingCol >= 0) {
        resizingCol = -1;
        ReleaseCapture();
        return;
    }
    if (pressedRow < 0) return;
    int r = pressedRow, c = pressedCol;
    pressedRow = pressedCol = -1;
    ReleaseCapture();
    InvalidateRect(g.hwnd_, nullptr, FALSE);
    POINT pt{x, y};
    if (r < Rows() && c < Cols()) {
        RECT b = ButtonRect(CellRect(r, c));
        if (PtInRect(&b, pt)) g.ClickButton(r, c);
    }
}

// x and y arrive in screen coordinates; hit-testing uses client ones. A right-click on a cell
// makes it current, so the commands act on it, and the row commands are added only when
// rowCommands is set.
void Grid::Impl::ContextMenu(int x, int y) {
    POINT client{x, y};
    ScreenToClient(g.hwnd_, &client);
    int r, c;
    if (HitCell(client.x, client.y, r, c)) MoveTo(r, c);
    PopupMenu menu;
    menu.Add("复制(&C)", [this] { g.CopyCell(); });
    menu.Add("剪切(&T)", [this] { g.CutCell(); });
    menu.Add("粘贴(&P)", [this] { g.PasteCells(); });
    if (rowCommands) {
        menu.Add("-");
        menu.Add("插入行(&I)", [this] { g.InsertRowCommand(); });
        menu.Add("追加行(&A)", [this] { g.AppendRowCommand(); });
        menu.Add("删除行(&D)", [this] { g.DeleteRowCommand(); });
    }
    menu.Popup(GetAncestor(g.hwnd_, GA_ROOT), x, y);
}

}  // namespace ui
