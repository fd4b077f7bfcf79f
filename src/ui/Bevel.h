// A thin line (separator on the toolbar, edge of a panel): horizontal when wider than high.
#pragma once
#include "ui/Control.h"

namespace ui {

class Bevel : public Control {
public:
    explicit Bevel(WinControl* parent);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace ui
