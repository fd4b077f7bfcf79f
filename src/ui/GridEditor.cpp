// The grid's in-place editor (an EDIT, or a drop-down COMBOBOX for pick lists) and its keys.
#include <windows.h>


#include <algorithm>

#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Detail.h"
#include "ui/GridImpl.h"

using platform::Narrow;
using platform::Widen;

namespace ui {

using namespace detail;

// The editors are made on the first edit: most grids are never edited in a session, and two hidden
// windows per grid would cost every start.
void Grid::Impl::CreateEditors() {
    // Both editors are created together, so a non-null edit means both exist.
    if (edit) return;
    // The editors are children of the grid's window, so that window must exist before they are
    // made.
    g.EnsureWindow();  // a grid on a page not shown yet
    HINSTANCE inst = GetModuleHandleW(nullptr);
    // Both editors are created zero-sized and without WS_VISIBLE; PlaceEditor sizes them and Open
    // shows the one in use.
    edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, g.hwnd_, nullptr, inst, nullptr);
    combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 0, g.hwnd_,
                            nullptr, inst, nullptr);
    Subclass(edit, EditorProc, this);
    Subclass(combo, EditorProc, this);
    // The font is sent without a redraw because both windows are still hidden.
    for (HWND h : {edit, combo})
        if (g.hfont_) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(g.hfont_), FALSE);
}

void Grid::Impl::DestroyEditors() {
    for (HWND* h : {&edit, &combo}) {
        if (!*h) continue;
        // The hook is removed before DestroyWindow, so EditorProc does not run for this Impl
        // during teardown. The handles are cleared, so CreateEditors would build new ones.
        Unsubclass(*h, EditorProc);
        DestroyWindow(*h);
        *h = nullptr;
    }
    editorOpen = false;
}

std::string Grid::Impl::EditorText() const {
    // For the combo, the result is the selected item's text; with no selection it is an empty
    // string. The buffer is n + 1 for the terminator, then trimmed to n.
    if (!comboActive) return Narrow(WindowTextOf(edit));
    LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return {};
    LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, sel, 0);
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return Narrow(text);
}

void Grid::Impl::SetEditorText(const std::string& text) {
    if (!comboActive) {
        SetWindowTextW(edit, Widen(text).c_str());
        return;
    }
    // For the combo, the list is rebuilt with the text selected; text that is not in the pick list
    // is added as an extra item.
    FillCombo(text);
}

void Grid::Impl::FillCombo(const std::string& value) {
    const GridColumn& c = columns[static_cast<size_t>(col)];
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int selected = -1;
    // A value outside the list is offered too, so that opening and closing keeps it.
    bool listed = std::find(c.pickList.begin(), c.pickList.end(), value) != c.pickList.end();
    // The combo is unsorted, so items keep their order. With pick list {A, B} and value C, the
    // items are C, A, B and item 0 is selected; with value B, item 1 is selected. With an empty
    // value not in the list, selected stays -1, CB_SETCURSEL clears the selection, and EditorText
    // returns an empty string.
    if (!listed && !value.empty()) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(value).c_str()));
        selected = 0;
    }
    for (const auto& item : c.pickList) {
        auto index = static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str())));
        // With duplicate items, only the first match is selected.
        if (item == value && selected < 0) selected = index;
    }
    SendMessageW(combo, CB_SETCURSEL, selected, 0);
}

void Grid::Impl::PlaceEditor() {
    if (!editorOpen) return;
    RECT r = CellRect(row, col);
    // In button columns, the editor stops where the button begins, so the button stays clickable.
    if (columns[static_cast<size_t>(col)].buttonCells) r.right = ButtonRect(r).left;
    if (comboActive) {
        // A wParam of -1 sets the height of the selection field, at least 10 pixels. For a
        // drop-down combo the window height includes the list, hence the extra 200 pixels.
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(rowHeight - 6, 10));
        SetWindowPos(combo, HWND_TOP, r.left, r.top, r.right - r.left, rowHeight + 200, SWP_NOACTIVATE);
    } else {
        // A single-line EDIT draws its text at the top, so it is only as tall as its text and sits
        // in the middle of the cell, where the cell's own text stood.
        int inner = static_cast<int>(r.bottom - r.top) - 2;
        // For example, a 24-pixel cell gives inner 22, and a 16-pixel text gives h = 18 and top =
        // r.top + 3. The clamp keeps h within the cell when the font is taller than the row.
        int h = std::clamp(EditorTextHeight() + 2, 1, std::max(inner, 1));
        int top = static_cast<int>(r.top) + 1 + (inner - h) / 2;
        SetWindowPos(edit, HWND_TOP, r.left + 1, top, r.right - r.left - 2, h, SWP_NOACTIVATE);
        SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kTextPad - 1, kTextPad - 1));
    }
}

int Grid::Impl::EditorTextHeight() const {
    HDC dc = GetDC(edit);
    // The grid's font, or the stock GUI font when none is set, is measured. If no DC can be had,
    // the row height is used instead.
    if (!dc) return rowHeight;
    TEXTMETRICW tm{};
    {
        Selection font(dc, g.hfont_ ? static_cast<HGDIOBJ>(g.hfont_) : GetStockObject(DEFAULT_GUI_FONT));
        GetTextMetricsW(dc, &tm);
    }
    // The inner block ends the Selection before the DC is released.
    ReleaseDC(edit, dc);
    return static_cast<int>(tm.tmHeight);
}

bool Grid::Impl::Open(const std::optional<std::wstring>& typed) {
    // Returns true when an editor is open afterwards, either already or newly, and false when the
    // cell cannot be edited. typed replaces the stored text; nullopt edits the stored value.
    if (editorOpen) return true;
    if (!CanEdit(row, col)) return false;
    const GridColumn& c = columns[static_cast<size_t>(col)];
    EnsureVisible(row, col);
    // The cell is scrolled into view and refreshed before PlaceEditor, so CellRect uses the new
    // scroll position.
    Refresh();
    CreateEditors();
    // A non-empty pick list selects the combo, and then typed is ignored; Char never opens a
    // pick-list column with a typed key.
    comboActive = !c.pickList.empty();
    editorOpen = true;
    const std::string& value = cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
    if (comboActive) {
        FillCombo(value);
    } else {
        // The same EDIT serves every column, so masking is set on each open; 0 turns it off.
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

void Grid::Impl::Close(bool store, bool refocus) {
    if (!editorOpen) return;
    // The text is read while the editor still holds it. Focus returns to the grid when asked, or
    // when the editor had it, so it does not stay in a hidden window. Storing happens only when
    // the current cell lies inside the grid.
    std::string text = EditorText();
    editorOpen = false;
    HWND e = ActiveEditor();
    if (refocus || GetFocus() == e) ::SetFocus(g.hwnd_);
    ShowWindow(e, SW_HIDE);
    if (store && row >= 0 && row < Rows() && col >= 0 && col < Cols())
        cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    Refresh();
}

void Grid::Impl::Char(wchar_t ch) {
    wchar_t key = ch;
    // OnKeyPress may change the key, or zero it to discard it.
    if (g.OnKeyPress) g.OnKeyPress(g, key);
    if (key == 0) return;
    if (editorOpen) {
        // Enter, Tab and Escape are left to EditorKeyDown, and the combo takes no typed characters
        // here. passThrough makes EditorProc hand the forwarded character to the stock EDIT
        // instead of calling Char again.
        if (comboActive || key == L'\r' || key == L'\t' || key == 27) return;
        passThrough = true;
        SendMessageW(edit, WM_CHAR, key, 0);
        passThrough = false;
        return;
    }
    // Control characters below 32 never open the editor. A printable key opens it with that
    // character replacing the cell's value.
    if (key < 32 || !CanEdit(row, col)) return;
    if (!columns[static_cast<size_t>(col)].pickList.empty()) return;  // chosen from the list only
    Open(std::wstring(1, key));
}

void Grid::Impl::Navigate(UINT vk) {
    // Only Tab stops at the grid's first and last rows. With 3 columns, Tab at column 2 goes to
    // column 0 of the next row, and Shift+Tab at column 0 goes to column 2 of the row above. Other
    // keys can give positions outside the grid, which are passed to MoveTo as they are.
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

bool Grid::Impl::KeyDown(UINT vk) {
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Ctrl+Insert and Ctrl+Delete are consumed even when row commands are off, and then do
    // nothing.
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

bool Grid::Impl::EditorKeyDown(HWND h, UINT vk) {
    // While the combo's list is dropped down, every key goes to the combo, so Enter and Escape
    // close the list. In a closed combo, Up, Down, PageUp and PageDown change the selection
    // instead of moving. Tab commits and then moves to the next cell.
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

LRESULT CALLBACK Grid::Impl::EditorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // passThrough characters go straight to the stock procedure, and WM_NCDESTROY removes the
    // hook. failed stays true unless the lambda runs to its end; the message is then answered with
    // 0 and not passed on.
    auto* self = SubclassOwner<Impl>(h);
    if (!self) return PassToStock(h, msg, wp, lp);
    const WNDPROC original = StockProcOf(h);
    if (msg == WM_NCDESTROY) {
        Unsubclass(h, EditorProc, true);
        return CallWindowProcW(original, h, msg, wp, lp);
    }
    if (msg == WM_GETDLGCODE)
        return CallWindowProcW(original, h, msg, wp, lp) | DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (msg == WM_CHAR && self->passThrough) return CallWindowProcW(original, h, msg, wp, lp);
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
            // Focus moving into the combo's own parts, such as its dropped list, does not commit
            // the edit.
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
    return CallWindowProcW(original, h, msg, wp, lp);
}

}  // namespace ui
