// The grid: text cells under a title row, drawn through a back buffer, with an in-place editor (an
// EDIT, or a drop-down COMBOBOX for pick lists), button cells, clipboard and row commands.
#include "ui/Grid.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Detail.h"
#include "ui/GridGeometry.h"
#include "ui/PopupMenu.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

using namespace detail;

namespace {

constexpr int kTextPad = 4;
constexpr int kMinColumnWidth = 8;

std::wstring Masked(const std::wstring& text) {
    size_t points = 0;
    for (wchar_t ch : text)
        if (ch < 0xDC00 || ch > 0xDFFF) ++points;  // a surrogate pair counts once
    return std::wstring(points, L'*');
}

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

struct Grid::Impl {
    explicit Impl(Grid& grid) : g(grid) {}

    Grid& g;
    std::vector<GridColumn> columns{GridColumn{}};
    std::vector<std::vector<std::string>> cells;
    std::vector<intptr_t> rowTags;  // one per row, moved with it
    int row = -1, col = -1;
    int topRow = 0, scrollX = 0;
    int rowHeight = 24, titleHeight = 24;
    COLORREF gridColor = CLR_INVALID;
    bool editingAllowed = false;
    bool rowCommands = false;
    int updateCount = 0;

    HWND edit = nullptr, combo = nullptr;
    bool editorOpen = false;
    bool comboActive = false;
    bool passThrough = false;  // a character already filtered goes to the editor as it is

    int pressedRow = -1, pressedCol = -1;  // a cell button held down
    int resizingCol = -1, resizeStartX = 0, resizeStartWidth = 0;

    int Rows() const { return static_cast<int>(cells.size()); }
    int Cols() const { return static_cast<int>(columns.size()); }

    // ---- geometry (the arithmetic lives in GridGeometry) ----
    RECT Client() const {
        RECT r{};
        GetClientRect(g.hwnd_, &r);
        return r;
    }
    GridGeometry Geometry() const {
        RECT r = Client();
        std::vector<int> widths;
        widths.reserve(columns.size());
        for (const auto& c : columns) widths.push_back(c.width);
        return GridGeometry(std::move(widths), Rows(), r.right, r.bottom, rowHeight, titleHeight, {topRow, scrollX});
    }
    static RECT ToRect(const GridRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
    int TotalWidth() const { return Geometry().TotalWidth(); }
    int VisibleRows() const { return Geometry().VisibleRows(); }
    RECT CellRect(int r, int c) const { return ToRect(Geometry().CellRect(r, c)); }
    static RECT ButtonRect(const RECT& cell) {
        return ToRect(GridGeometry::ButtonRect(GridRect{cell.left, cell.top, cell.right, cell.bottom}));
    }
    bool HitCell(int x, int y, int& r, int& c) const {
        std::optional<GridCellRef> hit = Geometry().HitCell(x, y);
        if (!hit) return false;
        r = hit->row;
        c = hit->col;
        return true;
    }
    int ResizeColumnAt(int x, int y) const { return Geometry().ResizeColumnAt(x, y); }
    void SetScroll(GridScroll s) {
        topRow = s.topRow;
        scrollX = s.scrollX;
    }

    bool CanEdit(int r, int c) const {
        return editingAllowed && r >= 0 && r < Rows() && c >= 0 && c < Cols() && !columns[static_cast<size_t>(c)].readOnly;
    }

    // ---- repaint and scrolling ----
    void Refresh() {
        if (updateCount > 0 || !g.hwnd_) return;
        UpdateScrollBars();
        PlaceEditor();
        InvalidateRect(g.hwnd_, nullptr, FALSE);
    }

    void ClampScroll() { SetScroll(Geometry().Clamped()); }

    void UpdateScrollBars() {
        ClampScroll();
        SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(Rows() - 1, 0),
                      static_cast<UINT>(VisibleRows()), topRow, 0};
        if (Rows() <= VisibleRows()) si.nMax = 0, si.nPage = 0;
        SetScrollInfo(g.hwnd_, SB_VERT, &si, TRUE);
        RECT r = Client();
        SCROLLINFO sh{sizeof(sh), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(TotalWidth() - 1, 0),
                      static_cast<UINT>(std::max<LONG>(r.right, 1)), scrollX, 0};
        if (TotalWidth() <= r.right) sh.nMax = 0, sh.nPage = 0;
        SetScrollInfo(g.hwnd_, SB_HORZ, &sh, TRUE);
    }

    void EnsureVisible(int r, int c) { SetScroll(Geometry().ScrolledToShow(r, c)); }

    void Scroll(int bar, int code, int thumb) {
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

    // ---- the current cell ----
    void FixCurrent() {
        if (Rows() == 0 || Cols() == 0) {
            row = col = -1;
            return;
        }
        if (row < 0) row = 0;
        if (row >= Rows()) row = Rows() - 1;
        if (col < 0) col = 0;
        if (col >= Cols()) col = Cols() - 1;
    }

    void MoveTo(int r, int c) {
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

    // ---- the editor ----
    void CreateEditors() {
        HINSTANCE inst = GetModuleHandleW(nullptr);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, g.hwnd_, nullptr, inst, nullptr);
        combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 0, g.hwnd_,
                                nullptr, inst, nullptr);
        SetWindowSubclass(edit, EditorProc, 2, reinterpret_cast<DWORD_PTR>(this));
        SetWindowSubclass(combo, EditorProc, 2, reinterpret_cast<DWORD_PTR>(this));
    }

    void DestroyEditors() {
        for (HWND* h : {&edit, &combo}) {
            if (!*h) continue;
            RemoveWindowSubclass(*h, EditorProc, 2);
            DestroyWindow(*h);
            *h = nullptr;
        }
        editorOpen = false;
    }

    HWND ActiveEditor() const { return comboActive ? combo : edit; }

    std::string EditorText() const {
        if (!comboActive) return Narrow(WindowTextOf(edit));
        LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (sel == CB_ERR) return {};
        LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, sel, 0);
        std::wstring text(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
        return Narrow(text);
    }

    void SetEditorText(const std::string& text) {
        if (!comboActive) {
            SetWindowTextW(edit, Widen(text).c_str());
            return;
        }
        FillCombo(text);
    }

    void FillCombo(const std::string& value) {
        const GridColumn& c = columns[static_cast<size_t>(col)];
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        int selected = -1;
        // A value outside the list is offered too, so that opening and closing keeps it.
        bool listed = std::find(c.pickList.begin(), c.pickList.end(), value) != c.pickList.end();
        if (!listed && !value.empty()) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(value).c_str()));
            selected = 0;
        }
        for (const auto& item : c.pickList) {
            auto index = static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str())));
            if (item == value && selected < 0) selected = index;
        }
        SendMessageW(combo, CB_SETCURSEL, selected, 0);
    }

    void PlaceEditor() {
        if (!editorOpen) return;
        RECT r = CellRect(row, col);
        if (columns[static_cast<size_t>(col)].buttonCells) r.right = ButtonRect(r).left;
        if (comboActive) {
            SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(rowHeight - 6, 10));
            SetWindowPos(combo, HWND_TOP, r.left, r.top, r.right - r.left, rowHeight + 200, SWP_NOACTIVATE);
        } else {
            // A single-line EDIT draws its text at the top, so it is only as tall as its text and sits
            // in the middle of the cell, where the cell's own text stood.
            int inner = static_cast<int>(r.bottom - r.top) - 2;
            int h = std::clamp(EditorTextHeight() + 2, 1, std::max(inner, 1));
            int top = static_cast<int>(r.top) + 1 + (inner - h) / 2;
            SetWindowPos(edit, HWND_TOP, r.left + 1, top, r.right - r.left - 2, h, SWP_NOACTIVATE);
            SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kTextPad - 1, kTextPad - 1));
        }
    }

    int EditorTextHeight() const {
        HDC dc = GetDC(edit);
        if (!dc) return rowHeight;
        TEXTMETRICW tm{};
        {
            Selection font(dc, g.hfont_ ? static_cast<HGDIOBJ>(g.hfont_) : GetStockObject(DEFAULT_GUI_FONT));
            GetTextMetricsW(dc, &tm);
        }
        ReleaseDC(edit, dc);
        return static_cast<int>(tm.tmHeight);
    }

    bool Open(const std::optional<std::wstring>& typed) {
        if (editorOpen) return true;
        if (!CanEdit(row, col)) return false;
        const GridColumn& c = columns[static_cast<size_t>(col)];
        EnsureVisible(row, col);
        Refresh();
        comboActive = !c.pickList.empty();
        editorOpen = true;
        const std::string& value = cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
        if (comboActive) {
            FillCombo(value);
        } else {
            SendMessageW(edit, EM_SETPASSWORDCHAR, c.password ? L'*' : 0, 0);
            SetWindowTextW(edit, typed ? typed->c_str() : Widen(value).c_str());
        }
        PlaceEditor();
        HWND e = ActiveEditor();
        ShowWindow(e, SW_SHOW);
        ::SetFocus(e);
        if (!comboActive) {
            // The caret goes to the end: Enter or F2 then typing appends, as in a spreadsheet.
            int end = GetWindowTextLengthW(edit);
            SendMessageW(edit, EM_SETSEL, end, end);
        }
        return true;
    }

    void Close(bool store, bool refocus) {
        if (!editorOpen) return;
        std::string text = EditorText();
        editorOpen = false;
        HWND e = ActiveEditor();
        if (refocus || GetFocus() == e) ::SetFocus(g.hwnd_);
        ShowWindow(e, SW_HIDE);
        if (store && row >= 0 && row < Rows() && col >= 0 && col < Cols())
            cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
        Refresh();
    }

    void CommitEditor(bool refocus) { Close(true, refocus); }

    // A typed character: the key-press event may change or discard it; a printable one that
    // survives starts editing when no editor is open.
    void Char(wchar_t ch) {
        wchar_t key = ch;
        if (g.OnKeyPress) g.OnKeyPress(g, key);
        if (key == 0) return;
        if (editorOpen) {
            if (comboActive || key == L'\r' || key == L'\t' || key == 27) return;
            passThrough = true;
            SendMessageW(edit, WM_CHAR, key, 0);
            passThrough = false;
            return;
        }
        if (key < 32 || !CanEdit(row, col)) return;
        if (!columns[static_cast<size_t>(col)].pickList.empty()) return;  // chosen from the list only
        Open(std::wstring(1, key));
    }

    void Navigate(UINT vk) {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        int r = row, c = col;
        switch (vk) {
        case VK_UP: --r; break;
        case VK_DOWN: ++r; break;
        case VK_LEFT: --c; break;
        case VK_RIGHT: ++c; break;
        case VK_PRIOR: r -= VisibleRows(); break;
        case VK_NEXT: r += VisibleRows(); break;
        case VK_HOME: c = 0; if (ctrl) r = 0; break;
        case VK_END: c = Cols() - 1; if (ctrl) r = Rows() - 1; break;
        case VK_TAB:
            if (shift) {
                if (--c < 0) c = Cols() - 1, --r;
            } else if (++c >= Cols()) {
                c = 0, ++r;
            }
            if (r < 0 || r >= Rows()) return;
            break;
        default: return;
        }
        MoveTo(r, c);
    }

    bool KeyDown(UINT vk) {
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        if (ctrl) {
            switch (vk) {
            case 'C': g.CopyCell(); return true;
            case 'X': g.CutCell(); return true;
            case 'V': g.PasteCells(); return true;
            case VK_INSERT: if (rowCommands) g.InsertRowCommand(); return true;
            case VK_DELETE: if (rowCommands) g.DeleteRowCommand(); return true;
            default: break;
            }
        }
        switch (vk) {
        case VK_RETURN:
        case VK_F2:
            Open(std::nullopt);
            return true;
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT:
        case VK_HOME: case VK_END: case VK_TAB:
            Navigate(vk);
            return true;
        default:
            return false;
        }
    }

    // Keys in the editor: Enter commits, Escape cancels, Tab and (in an EDIT) Up/Down commit and move.
    bool EditorKeyDown(HWND h, UINT vk) {
        bool dropped = h == combo && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0);
        if (dropped) return false;
        switch (vk) {
        case VK_RETURN: CommitEditor(true); return true;
        case VK_ESCAPE: Close(false, true); return true;
        case VK_TAB: CommitEditor(true); Navigate(VK_TAB); return true;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            if (h == combo) return false;
            CommitEditor(true);
            Navigate(vk);
            return true;
        default:
            return false;
        }
    }

    static LRESULT CALLBACK EditorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
        auto* self = reinterpret_cast<Impl*>(ref);
        if (msg == WM_NCDESTROY) {
            RemoveWindowSubclass(h, EditorProc, 2);
            return DefSubclassProc(h, msg, wp, lp);
        }
        if (msg == WM_GETDLGCODE) return DefSubclassProc(h, msg, wp, lp) | DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (msg == WM_CHAR && self->passThrough) return DefSubclassProc(h, msg, wp, lp);
        bool handled = false;
        bool failed = true;
        Application::Instance().Guard([&] {
            switch (msg) {
            case WM_KEYDOWN:
                handled = self->EditorKeyDown(h, static_cast<UINT>(wp));
                break;
            case WM_CHAR:
                self->Char(static_cast<wchar_t>(wp));
                handled = true;
                break;
            case WM_KILLFOCUS: {
                HWND to = reinterpret_cast<HWND>(wp);
                if (self->editorOpen && to != self->edit && to != self->combo && GetParent(to) != self->combo)
                    self->CommitEditor(false);
                break;
            }
            default:
                break;
            }
            failed = false;
        });
        if (handled || failed) return 0;
        return DefSubclassProc(h, msg, wp, lp);
    }

    // ---- painting ----
    void Paint(HDC target) {
        RECT client = Client();
        BackBuffer buf(target, client.right, client.bottom);
        HDC dc = buf.Dc();
        const Style& st = CurrentStyle();
        COLORREF back = g.EffectiveColor();
        COLORREF lines = gridColor != CLR_INVALID ? gridColor : st.gridLine;
        FillSolid(dc, client, back);
        Selection font(dc, g.hfont_ ? static_cast<HGDIOBJ>(g.hfont_) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        bool focused = GetFocus() == g.hwnd_ || (editorOpen && GetFocus() == ActiveEditor());
        const GridGeometry geometry = Geometry();

        for (int c = 0; c < Cols(); ++c) {
            const GridColumn& column = columns[static_cast<size_t>(c)];
            int left = geometry.ColumnLeft(c);
            RECT r{left, 0, left + column.width, titleHeight};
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
                if (underEditor && !comboActive) bg = GetSysColor(COLOR_WINDOW);
                FillSolid(dc, cell, bg);
                RECT text = cell;
                if (column.buttonCells) text.right = ButtonRect(cell).left;
                InflateRect(&text, -kTextPad, 0);
                std::wstring value = underEditor ? std::wstring() : Widen(cells[static_cast<size_t>(r)][static_cast<size_t>(c)]);
                if (column.password) value = Masked(value);
                UINT align = column.align == TextAlign::Center ? DT_CENTER : column.align == TextAlign::Right ? DT_RIGHT : DT_LEFT;
                SetTextColor(dc, selected ? st.selectionText : g.EffectiveTextColor(st.windowText));
                DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &text,
                          align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                if (column.buttonCells) PaintCellButton(dc, ButtonRect(cell), r == pressedRow && c == pressedCol);
                FillSolid(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, lines);
                FillSolid(dc, RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, lines);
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

    void PaintCellButton(HDC dc, const RECT& r, bool pressed) {
        const Style& st = CurrentStyle();
        FillSolid(dc, r, pressed ? st.buttonDown : st.cellButton);
        Brush frame(CreateSolidBrush(st.buttonBorder));
        FrameRect(dc, &r, frame.Get());
        SetTextColor(dc, st.text);
        RECT t = r;
        DrawTextW(dc, L"...", 3, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // ---- mouse ----
    void MouseDown(int x, int y, bool dbl) {
        ::SetFocus(g.hwnd_);
        int rc = ResizeColumnAt(x, y);
        if (rc >= 0 && !dbl) {
            CommitEditor(true);
            resizingCol = rc;
            resizeStartX = x;
            resizeStartWidth = columns[static_cast<size_t>(rc)].width;
            SetCapture(g.hwnd_);
            return;
        }
        int r, c;
        if (!HitCell(x, y, r, c)) return;
        const GridColumn& column = columns[static_cast<size_t>(c)];
        RECT cell = CellRect(r, c);
        POINT pt{x, y};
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
        bool wasCurrent = r == row && c == col;
        MoveTo(r, c);
        if (dbl || (wasCurrent && !editorOpen)) {
            if (Open(std::nullopt) && comboActive && dbl) SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        }
    }

    void MouseMove(int x) {
        if (resizingCol < 0) return;
        columns[static_cast<size_t>(resizingCol)].width = std::max(kMinColumnWidth, resizeStartWidth + x - resizeStartX);
        Refresh();
    }

    void MouseUp(int x, int y) {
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

    void ContextMenu(int x, int y) {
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
};

// ---- Grid ------------------------------------------------------------------------------------

Grid::Grid(WinControl* parent) : WinControl(parent), impl_(std::make_unique<Impl>(*this)) {
    width_ = 320;
    height_ = 120;
    CreateOwn(GridClassName(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0,
              parent ? parent->Handle() : nullptr);
    impl_->CreateEditors();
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

void Grid::ApplyFont() {
    Control::ApplyFont();
    if (!impl_) return;
    for (HWND h : {impl_->edit, impl_->combo})
        if (h) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), TRUE);
    impl_->Refresh();
}

int Grid::Rows() const { return impl_->Rows(); }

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

void Grid::SetCols(int count) {
    count = std::max(count, 0);
    Impl& m = *impl_;
    if (count <= m.col) m.Close(false, false);
    m.columns.resize(static_cast<size_t>(count));
    for (auto& r : m.cells) r.resize(static_cast<size_t>(count));
    m.FixCurrent();
    m.Refresh();
}

GridColumn& Grid::Column(int col) {
    if (col < 0 || col >= Cols()) throw std::out_of_range("Grid column " + std::to_string(col) + " out of range");
    return impl_->columns[static_cast<size_t>(col)];
}

void Grid::Invalidate() { impl_->Refresh(); }

std::string Grid::Cell(int row, int col) const {
    const Impl& m = *impl_;
    if (row < 0 || row >= m.Rows() || col < 0 || col >= m.Cols()) return {};
    if (m.editorOpen && row == m.row && col == m.col) return m.EditorText();
    return m.cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void Grid::SetCell(int row, int col, const std::string& text) {
    Impl& m = *impl_;
    if (row < 0 || row >= m.Rows() || col < 0 || col >= m.Cols())
        throw std::out_of_range("Grid cell (" + std::to_string(row) + ", " + std::to_string(col) + ") out of range");
    m.cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    if (m.editorOpen && row == m.row && col == m.col) m.SetEditorText(text);
    m.Refresh();
}

void Grid::ClearCells() {
    Impl& m = *impl_;
    m.Close(false, false);
    for (auto& r : m.cells)
        for (auto& c : r) c.clear();
    m.Refresh();
}

void Grid::InsertRow(int index) {
    Impl& m = *impl_;
    if (index < 0 || index > m.Rows()) throw std::out_of_range("Grid row " + std::to_string(index) + " out of range");
    m.CommitEditor(false);
    m.cells.insert(m.cells.begin() + index, std::vector<std::string>(static_cast<size_t>(m.Cols())));
    m.rowTags.insert(m.rowTags.begin() + index, 0);
    m.FixCurrent();
    m.Refresh();
}

void Grid::DeleteRow(int index) {
    Impl& m = *impl_;
    if (index < 0 || index >= m.Rows()) throw std::out_of_range("Grid row " + std::to_string(index) + " out of range");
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

void Grid::BeginUpdate() { ++impl_->updateCount; }

void Grid::EndUpdate() {
    if (impl_->updateCount == 0) return;
    if (--impl_->updateCount == 0) impl_->Refresh();
}

int Grid::Row() const { return impl_->row; }
int Grid::Col() const { return impl_->col; }

void Grid::SetCurrent(int row, int col) {
    Impl& m = *impl_;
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
    int at = std::max(Row(), 0);
    InsertRow(at);
    impl_->MoveTo(at, std::max(Col(), 0));
}

void Grid::AppendRowCommand() {
    InsertRow(Rows());
    impl_->MoveTo(Rows() - 1, std::max(Col(), 0));
}

void Grid::DeleteRowCommand() {
    if (Row() < 0) return;
    int answer = Application::Instance().MessageBox("是否删除当前行？", "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES || Row() < 0) return;
    const int row = Row();
    if (OnRowDeleting) OnRowDeleting(*this, row);
    DeleteRow(row);
}

void Grid::CopyCell() {
    if (Row() < 0) return;
    if (impl_->columns[static_cast<size_t>(Col())].password) return;  // never hand a password out
    PutClipboardText(hwnd_, Widen(Cell(Row(), Col())));
}

void Grid::CutCell() {
    // As copy, cut hands no password out, so it must not take one away either.
    if (Row() < 0 || !impl_->CanEdit(Row(), Col()) || impl_->columns[static_cast<size_t>(Col())].password) return;
    CopyCell();
    SetCell(Row(), Col(), "");
}

void Grid::PasteCells() {
    Impl& m = *impl_;
    if (m.row < 0) return;
    std::optional<std::wstring> text = ClipboardText(hwnd_);
    if (!text) return;
    if (m.editorOpen) {
        SendMessageW(m.ActiveEditor(), WM_PASTE, 0, 0);
        return;
    }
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
    if (block.size() > 1 && block.back().size() == 1 && block.back()[0].empty()) block.pop_back();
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
    impl_->CommitEditor(false);
    if (OnButtonClick) OnButtonClick(*this, row, col);
}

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
        result = 1;
        return true;
    case WM_SIZE:
        m.Refresh();
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd_, nullptr, FALSE);
        return false;
    case WM_KEYDOWN:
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
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd_, bar, &si);
        m.Scroll(bar, LOWORD(wp), si.nTrackPos);
        return true;
    }
    case WM_MOUSEWHEEL: {
        int steps = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        m.CommitEditor(false);
        m.topRow -= steps * 3;
        m.Refresh();
        return true;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return false;
    default:
        return WinControl::HandleMessage(msg, wp, lp, result);
    }
}

}  // namespace ui
