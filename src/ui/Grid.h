// The grid control in place of the grid pack: text cells addressed by row and column under a title
// row, per-column settings (read-only, colour, drop-down list, button cells, password display),
// in-place editing, row commands, clipboard, and update brackets.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/WinControl.h"

namespace ui {

struct GridColumn {
    std::string title;
    int width = 64;
    TextAlign align = TextAlign::Left;
    bool readOnly = false;
    COLORREF color = CLR_INVALID;            // cell background; CLR_INVALID: the grid's colour
    std::vector<std::string> pickList;       // non-empty: the value is chosen from this list
    bool buttonCells = false;                // a button always shown in each cell (ButtonClick)
    bool password = false;                   // cells and editor never show the text in the clear
};

class Grid : public WinControl {
public:
    explicit Grid(WinControl* parent);
    ~Grid() override;

    // Rows are data rows, 0-based, below the title row.
    int Rows() const;
    void SetRows(int count);          // fewer: drops rows at the end; more: appends empty rows
    int Cols() const;
    void SetCols(int count);
    GridColumn& Column(int col);      // change, then call Invalidate() (or set inside a bracket)
    void Invalidate();

    // Reading a cell whose editor is open gives the editor's text.
    // A cell outside the grid reads as empty; writing one throws std::out_of_range.
    std::string Cell(int row, int col) const;
    void SetCell(int row, int col, const std::string& text);
    void ClearCells();                // every cell empty, rows kept

    void InsertRow(int index);        // index == Rows() appends; the new row takes the column settings
    void DeleteRow(int index);        // deleting the only row leaves the grid without rows
    // A number the owner keeps with a row: it moves with the row when rows are inserted or deleted
    // above it; new rows carry 0. Reading a row outside the grid gives 0.
    intptr_t RowTag(int row) const;
    void SetRowTag(int row, intptr_t tag);

    void BeginUpdate();               // no repainting until the matching EndUpdate
    void EndUpdate();

    // The current cell; -1 when the grid has no rows. A row that does not exist is not selected.
    int Row() const;
    int Col() const;
    void SetCurrent(int row, int col);

    void SetEditing(bool allowed);    // in-place editing on or off (off at first)
    bool IsEditing() const;           // an editor is open now
    bool EditorOpen(int row, int col) const { return IsEditing() && Row() == row && Col() == col; }
    void OpenEditor();                // as Enter or F2 does on the current cell
    void CommitEditor();              // as Enter does in the editor
    void CancelEditor();              // as Escape does in the editor
    HWND EditorHandle() const;        // the open editor's window (an EDIT or a COMBOBOX), else null
    void SetRowCommands(bool allowed);  // the user's insert / append / delete (delete confirms)
    void InsertRowCommand();          // Ctrl+Insert: a row at the current row
    void AppendRowCommand();
    void DeleteRowCommand();          // Ctrl+Delete: asks, then deletes the current row
    void CopyCell();                  // Ctrl+C: the current cell's text to the clipboard
    void CutCell();                   // Ctrl+X
    void PasteCells();                // Ctrl+V: tab- and line-separated text from the current cell on
    void SetRowHeight(int px);
    void SetTitleHeight(int px);
    void SetGridColor(COLORREF c);    // the lines between cells
    void ClickButton(int row, int col);  // as pressing a button cell does

    // Characters typed into a cell's editor and while no cell is edited; 0 discards the key.
    KeyPressEvent OnKeyPress;
    std::function<void(Grid& sender, int row, int col)> OnButtonClick;
    // The user's delete command, once confirmed, just before the row goes (DeleteRow does not fire it).
    std::function<void(Grid& sender, int row)> OnRowDeleting;

    // For tests and outside drivers: what a key typed at the current cell would do.
    void TypeChar(wchar_t ch);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void FontChanged() override;
    COLORREF DefaultColor() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens a grid's update bracket and closes it however the block is left.
class UpdateBracket {
public:
    explicit UpdateBracket(Grid& grid) : grid_(grid) { grid_.BeginUpdate(); }
    ~UpdateBracket() { grid_.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    Grid& grid_;
};

}  // namespace ui
