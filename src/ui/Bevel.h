// A thin line (separator on the toolbar, edge of a panel): horizontal when wider than high. It has no
// window: its container paints it.
#pragma once
#include "ui/Control.h"

namespace ui {

class Bevel : public Control {
public:
    explicit Bevel(WinControl* parent);

protected:
    void PaintGraphic(HDC dc) override;
};

}  // namespace ui
