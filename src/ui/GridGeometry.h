// The grid's geometry without a window: cell rectangles under the title row, hit tests, the column
// edges that resize, scroll limits and the least scrolling that brings a cell into view. Portable.
#pragma once
#include <optional>
#include <vector>

namespace ui {

struct GridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const GridRect&) const = default;
};

struct GridCellRef {
    int row = 0, col = 0;
    bool operator==(const GridCellRef&) const = default;
};

// The first data row shown and the horizontal scroll in pixels.
struct GridScroll {
    int topRow = 0, scrollX = 0;
    bool operator==(const GridScroll&) const = default;
};

class GridGeometry {
public:
    static constexpr int kButtonWidth = 20;  // the button of a button cell, at its right end
    static constexpr int kResizeZone = 3;    // pixels either side of a title-row column edge

    // Rows are data rows below the title row; the client area is what the scroll bars leave.
    GridGeometry(std::vector<int> columnWidths, int rows, int clientWidth, int clientHeight, int rowHeight,
                 int titleHeight, GridScroll scroll);

    int TotalWidth() const;
    // Whole data rows that fit below the title row; at least 1.
    int VisibleRows() const;
    // Client coordinates, the scroll applied.
    int ColumnLeft(int col) const;
    GridRect CellRect(int row, int col) const;
    static GridRect ButtonRect(const GridRect& cell);
    // The data cell under a client point; none on the title row, below the last row or beside the
    // last column.
    std::optional<GridCellRef> HitCell(int x, int y) const;
    std::optional<int> HitColumn(int x) const;
    // The column whose right edge is within reach on the title row, for resizing; -1 when none.
    int ResizeColumnAt(int x, int y) const;
    // The scroll held inside what the content allows.
    GridScroll Clamped() const;
    // The least change of the scroll that shows the cell (a row or column of -1 is left as it is),
    // clamped.
    GridScroll ScrolledToShow(int row, int col) const;

private:
    int Width(int col) const { return widths_[static_cast<size_t>(col)]; }
    int Cols() const { return static_cast<int>(widths_.size()); }
    std::vector<int> widths_;
    int rows_, clientWidth_, clientHeight_, rowHeight_, titleHeight_;
    GridScroll scroll_;
};

}  // namespace ui
