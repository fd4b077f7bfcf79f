// A control that holds other controls: lays out their Align and passes the notifications it receives
// about a child on to that child.
#pragma once
#include <vector>

#include "ui/Control.h"

namespace ui {

class WinControl : public Control {
public:
    ~WinControl() override;
    void Realign();
    const std::vector<Control*>& Children() const { return children_; }

protected:
    explicit WinControl(WinControl* parent);
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void PaintBackground(HDC dc);
    Control* ChildByHandle(HWND hwnd) const;
    // The area that aligned children share (the client area less borders).
    virtual RECT AlignArea() const;

private:
    std::vector<Control*> children_;
    friend class Control;
};

}  // namespace ui
