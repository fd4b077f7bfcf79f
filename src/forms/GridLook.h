// What the grids of both forms share: the cell font, 26-px rows and title row, the grey of the design.
#pragma once
#include <initializer_list>
#include <utility>

#include "ui/Grid.h"

namespace forms {

// Red, green and blue 243 each: the main window's grid background and the parameter dialog's lines
// and name column.
inline constexpr COLORREF kGridGrey = RGB(243, 243, 243);

// Fills its parent's free area with the given column titles and widths, in "iconsfont" 12 px.
void LayOutGrid(ui::Grid& grid, std::initializer_list<std::pair<const char*, int>> columns);

}  // namespace forms
