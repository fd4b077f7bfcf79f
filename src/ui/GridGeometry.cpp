// The grid's geometry: plain arithmetic on column widths, row heights and the scroll position.
#include "ui/GridGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

GridGeometry::GridGeometry(std::vector<int> columnWidths, int rows, int clientWidth, int clientHeight,
                           int rowHeight, int titleHeight, GridScroll scroll)
    : widths_(std::move(columnWidths)),
      rows_(rows),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      rowHeight_(rowHeight),
      titleHeight_(titleHeight),
      scroll_(scroll) {}

int GridGeometry::TotalWidth() const {
    int w = 0;
    for (int width : widths_) w += width;
    return w;
}

// For example, client height 130, title 20 and row 22 give 110 / 22 = 5. The max on rowHeight
// avoids dividing by zero, and the result is at least 1 even when nothing fits.
int GridGeometry::VisibleRows() const { return std::max(1, (clientHeight_ - titleHeight_) / std::max(rowHeight_, 1)); }

int GridGeometry::ColumnLeft(int col) const {
    // Starts at -scrollX, so columns scrolled off to the left get negative x.
    int x = -scroll_.scrollX;
    for (int i = 0; i < col; ++i) x += Width(i);
    return x;
}

GridRect GridGeometry::CellRect(int row, int col) const {
    int left = ColumnLeft(col);
    // Rows above topRow get tops above the title row, and so are off the data area.
    int top = titleHeight_ + (row - scroll_.topRow) * rowHeight_;
    return GridRect{left, top, left + Width(col), top + rowHeight_};
}

GridRect GridGeometry::ButtonRect(const GridRect& cell) {
    // A 20-pixel button inset by 1 pixel; in a cell narrower than that, its left edge is clamped
    // to the cell's left edge.
    return GridRect{std::max(cell.left, cell.right - kButtonWidth - 1), cell.top + 1, cell.right - 1, cell.bottom - 1};
}

std::optional<GridCellRef> GridGeometry::HitCell(int x, int y) const {
    if (y < titleHeight_) return std::nullopt;
    int row = scroll_.topRow + (y - titleHeight_) / std::max(rowHeight_, 1);
    if (row < 0 || row >= rows_) return std::nullopt;
    std::optional<int> col = HitColumn(x);
    if (!col) return std::nullopt;
    return GridCellRef{row, *col};
}

std::optional<int> GridGeometry::HitColumn(int x) const {
    int left = -scroll_.scrollX;
    for (int i = 0; i < Cols(); ++i) {
        if (x >= left && x < left + Width(i)) return i;
        left += Width(i);
    }
    return std::nullopt;
}

int GridGeometry::ResizeColumnAt(int x, int y) const {
    if (y >= titleHeight_) return -1;
    int right = -scroll_.scrollX;
    for (int i = 0; i < Cols(); ++i) {
        right += Width(i);
        // Hits within 3 pixels either side of an edge count; when edges are close together, the
        // first column wins.
        if (std::abs(x - right) <= kResizeZone) return i;
    }
    return -1;
}

GridScroll GridGeometry::Clamped() const {
    // topRow is at most rows minus the visible rows, so the last page stays full.
    return GridScroll{std::clamp(scroll_.topRow, 0, std::max(0, rows_ - VisibleRows())),
                      std::clamp(scroll_.scrollX, 0, std::max(0, TotalWidth() - clientWidth_))};
}

GridScroll GridGeometry::ScrolledToShow(int row, int col) const {
    GridGeometry moved = *this;
    GridScroll& s = moved.scroll_;
    if (row >= 0) {
        if (row < s.topRow) s.topRow = row;
        else if (row >= s.topRow + VisibleRows()) s.topRow = row - VisibleRows() + 1;
    }
    if (col >= 0 && col < Cols()) {
        int left = ColumnLeft(col) + scroll_.scrollX;  // from the grid's left edge, unscrolled
        int right = left + Width(col);
        if (left < s.scrollX) s.scrollX = left;
        else if (right > s.scrollX + clientWidth_) s.scrollX = std::min(left, right - clientWidth_);
    }
    return moved.Clamped();
}

}  // namespace ui
