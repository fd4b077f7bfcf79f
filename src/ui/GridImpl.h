// The grid's inner state and the parts of its work, shared by Grid.cpp (the control, its model and
// messages), GridView.cpp (scrolling, the current cell, painting, the mouse) and GridEditor.cpp (the
// in-place editor and the keys).
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/Grid.h"
#include "ui/GridGeometry.h"

namespace ui {

struct Grid::Impl {
    static constexpr int kTextPad = 4;
    static constexpr int kMinColumnWidth = 8;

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
    RECT Client() const;
    GridGeometry Geometry() const;
    static RECT ToRect(const GridRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
    int TotalWidth() const { return Geometry().TotalWidth(); }
    int VisibleRows() const { return Geometry().VisibleRows(); }
    RECT CellRect(int r, int c) const { return ToRect(Geometry().CellRect(r, c)); }
    static RECT ButtonRect(const RECT& cell);
    bool HitCell(int x, int y, int& r, int& c) const;
    int ResizeColumnAt(int x, int y) const { return Geometry().ResizeColumnAt(x, y); }
    void SetScroll(GridScroll s);

    bool CanEdit(int r, int c) const;

    // ---- repaint and scrolling ----
    void Refresh();
    void ClampScroll() { SetScroll(Geometry().Clamped()); }
    void UpdateScrollBars();
    void EnsureVisible(int r, int c) { SetScroll(Geometry().ScrolledToShow(r, c)); }
    void Scroll(int bar, int code, int thumb);

    // ---- the current cell ----
    void FixCurrent();
    void MoveTo(int r, int c);

    // ---- the editor ----
    void CreateEditors();
    void DestroyEditors();
    HWND ActiveEditor() const { return comboActive ? combo : edit; }
    std::string EditorText() const;
    void SetEditorText(const std::string& text);
    void FillCombo(const std::string& value);
    void PlaceEditor();
    int EditorTextHeight() const;
    bool Open(const std::optional<std::wstring>& typed);
    void Close(bool store, bool refocus);
    void CommitEditor(bool refocus) { Close(true, refocus); }
    // A typed character: the key-press event may change or discard it; a printable one that
    // survives starts editing when no editor is open.
    void Char(wchar_t ch);
    void Navigate(UINT vk);
    bool KeyDown(UINT vk);
    // Keys in the editor: Enter commits, Escape cancels, Tab and (in an EDIT) Up/Down commit and move.
    bool EditorKeyDown(HWND h, UINT vk);
    static LRESULT CALLBACK EditorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

    // ---- painting ----
    void Paint(HDC target);
    void PaintCellButton(HDC dc, const RECT& r, bool pressed);

    // ---- mouse ----
    void MouseDown(int x, int y, bool dbl);
    void MouseMove(int x);
    void MouseUp(int x, int y);
    void ContextMenu(int x, int y);
};

}  // namespace ui
