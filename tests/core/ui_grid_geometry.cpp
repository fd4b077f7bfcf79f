// The grid's geometry: cell rectangles, hit tests, resize edges, scroll limits and keeping a cell in
// view, on a grid of the database page's shape (title and rows 26 px).
#include "ui/GridGeometry.h"

#include <gtest/gtest.h>

namespace {

using ui::GridCellRef;
using ui::GridGeometry;
using ui::GridRect;
using ui::GridScroll;

const std::vector<int> kWidths{56, 170, 69, 150, 117, 73, 66};  // 701 px in all

// 101 rows in a client area of 400 × 26 + 10 × 26 + 5: ten whole rows fit below the title row.
GridGeometry DbGrid(GridScroll scroll = {}, int rows = 101, int clientWidth = 400) {
    return GridGeometry(kWidths, rows, clientWidth, 26 + 10 * 26 + 5, 26, 26, scroll);
}

TEST(GridGeometry, CellRectanglesFollowWidthsRowsAndScroll) {
    struct Case {
        GridScroll scroll;
        int row, col;
        GridRect rect;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0, {0, 26, 56, 52}},
        {{0, 0}, 0, 1, {56, 26, 226, 52}},
        {{0, 0}, 2, 6, {635, 78, 701, 104}},
        {{5, 0}, 5, 0, {0, 26, 56, 52}},       // the top row sits under the title row
        {{5, 0}, 4, 0, {0, 0, 56, 26}},        // a row above it lies under the title
        {{0, 100}, 0, 1, {-44, 26, 126, 52}},  // scrolled right by 100 px
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " top " << c.scroll.topRow);
        GridRect r = DbGrid(c.scroll).CellRect(c.row, c.col);
        EXPECT_EQ(r, c.rect) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
    EXPECT_EQ(DbGrid().TotalWidth(), 701);
    EXPECT_EQ(DbGrid().VisibleRows(), 10);
    EXPECT_EQ(GridGeometry(kWidths, 3, 400, 10, 26, 26, {}).VisibleRows(), 1);  // shorter than the title
    EXPECT_EQ(GridGeometry::ButtonRect({56, 26, 226, 52}), (GridRect{205, 27, 225, 51}));
    EXPECT_EQ(GridGeometry::ButtonRect({0, 0, 10, 26}), (GridRect{0, 1, 9, 25}));  // narrower than a button
}

TEST(GridGeometry, HitTestFindsDataCellsOnly) {
    struct Case {
        GridScroll scroll;
        int x, y;
        std::optional<GridCellRef> hit;
    };
    const Case cases[] = {
        {{0, 0}, 0, 26, GridCellRef{0, 0}},
        {{0, 0}, 55, 51, GridCellRef{0, 0}},
        {{0, 0}, 56, 52, GridCellRef{1, 1}},
        {{0, 0}, 10, 25, std::nullopt},          // the title row
        {{0, 0}, 701, 30, std::nullopt},         // beside the last column
        {{0, 0}, -1, 30, std::nullopt},
        {{95, 0}, 10, 26 + 5 * 26, GridCellRef{100, 0}},
        {{96, 0}, 10, 26 + 5 * 26, std::nullopt},  // below the last row
        {{3, 60}, 0, 27, GridCellRef{3, 1}},     // scrolled: x 0 is 60 px into the second column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(DbGrid(c.scroll).HitCell(c.x, c.y), c.hit);
    }
}

TEST(GridGeometry, ColumnEdgesResizeOnTheTitleRowOnly) {
    struct Case {
        GridScroll scroll;
        int x, y, col;
    };
    const Case cases[] = {
        {{0, 0}, 56, 10, 0}, {{0, 0}, 53, 10, 0}, {{0, 0}, 59, 10, 0}, {{0, 0}, 52, 10, -1},
        {{0, 0}, 60, 10, -1}, {{0, 0}, 226, 0, 1}, {{0, 0}, 701, 25, 6}, {{0, 0}, 56, 26, -1},
        {{0, 50}, 6, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(DbGrid(c.scroll).ResizeColumnAt(c.x, c.y), c.col);
    }
}

TEST(GridGeometry, ScrollStaysInsideTheContent) {
    struct Case {
        GridScroll scroll;
        int rows, clientWidth;
        GridScroll clamped;
    };
    const Case cases[] = {
        {{0, 0}, 101, 400, {0, 0}},
        {{-3, -5}, 101, 400, {0, 0}},
        {{95, 400}, 101, 400, {91, 301}},  // the last ten rows and the right edge in view
        {{50, 100}, 101, 400, {50, 100}},
        {{5, 5}, 4, 800, {0, 0}},          // everything fits
        {{5, 0}, 0, 400, {0, 0}},          // no rows at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scroll.topRow << "," << c.scroll.scrollX);
        EXPECT_EQ(DbGrid(c.scroll, c.rows, c.clientWidth).Clamped(), c.clamped);
    }
}

TEST(GridGeometry, ACellIsBroughtIntoViewWithTheLeastScrolling) {
    struct Case {
        GridScroll from;
        int row, col;
        GridScroll to;
    };
    const Case cases[] = {
        {{0, 0}, 3, 1, {0, 0}},        // already in view: nothing moves
        {{0, 0}, 10, 0, {1, 0}},       // one below the last whole row: it becomes the last
        {{0, 0}, 100, 0, {91, 0}},
        {{40, 0}, 12, 0, {12, 0}},     // above: it becomes the top row
        {{0, 0}, -1, 4, {0, 162}},     // right edge of column 4 (445..562) to the client's right edge
        {{0, 0}, -1, 6, {0, 301}},
        {{0, 300}, -1, 1, {0, 56}},    // left of the view: its left edge to the client's left edge
        {{0, 0}, 0, 7, {0, 0}},        // no such column: the scroll stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(DbGrid(c.from).ScrolledToShow(c.row, c.col), c.to);
    }
    // A column wider than the client area shows its left edge.
    GridGeometry narrow(kWidths, 101, 100, 300, 26, 26, {0, 0});
    EXPECT_EQ(narrow.ScrolledToShow(-1, 1), (GridScroll{0, 56}));
}

}  // namespace
