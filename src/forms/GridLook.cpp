// The grid look both forms share.
#include "forms/GridLook.h"

namespace forms {

void LayOutGrid(ui::Grid& grid, std::initializer_list<std::pair<const char*, int>> columns) {
    grid.SetAlign(ui::Align::Client);
    grid.SetFont(ui::Font{"iconsfont", 12});
    grid.SetRowHeight(26);
    grid.SetTitleHeight(26);
    // The column count is set before the loop, so the list's order gives the column indices from
    // 0.
    grid.SetCols(static_cast<int>(columns.size()));
    int col = 0;
    for (auto [title, width] : columns) {
        grid.Column(col).title = title;
        grid.Column(col).width = width;
        ++col;
    }
    // One redraw after all titles and widths are set.
    grid.Invalidate();
}

}  // namespace forms
