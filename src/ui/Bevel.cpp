// The bevel line: a shadow line beside a light one, painted by its container (it has no window).
#include "ui/Bevel.h"

#include <algorithm>

#include "ui/Detail.h"
#include "ui/WinControl.h"

namespace ui {

using namespace detail;

Bevel::Bevel(WinControl* parent) : Control(parent) {
    graphic_ = true;
    width_ = 2;
    height_ = 2;
}

void Bevel::PaintGraphic(HDC dc) {
    const RECT r{left_, top_, left_ + width_, top_ + height_};
    const Style& st = CurrentStyle();
    FillSolid(dc, r, EffectiveColor());
    bool horizontal = (r.right - r.left) >= (r.bottom - r.top);
    if (horizontal) {
        FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, st.bevelShadow);
        FillSolid(dc, RECT{r.left, r.top + 1, r.right, std::min<LONG>(r.top + 2, r.bottom)}, st.bevelLight);
    } else {
        FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, st.bevelShadow);
        FillSolid(dc, RECT{r.left + 1, r.top, std::min<LONG>(r.left + 2, r.right), r.bottom}, st.bevelLight);
    }
}

}  // namespace ui
