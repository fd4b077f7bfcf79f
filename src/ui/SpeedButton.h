// A flat toolbar button (TSpeedButton): flat look, navy text by default, lit under the mouse.
#pragma once
#include "ui/ButtonBase.h"

namespace ui {

class SpeedButton : public ButtonBase {
public:
    explicit SpeedButton(WinControl* parent);

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    COLORREF DefaultTextColor() const override;
    bool Flat() const override { return true; }
    bool Hot() const override { return hot_; }

private:
    bool hot_ = false;
};

}  // namespace ui
