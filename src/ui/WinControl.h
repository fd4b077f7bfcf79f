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
    // The children without a window of their own, painted on this one's DC.
    void PaintGraphicChildren(HDC dc);
    bool HasGraphicChildren() const;
    Control* ChildByHandle(HWND hwnd) const;
    // The area that aligned children share (the client area less borders).
    virtual RECT AlignArea() const;

    // Makes the windows of the waiting children (and theirs) at their laid-out bounds, except hidden
    // ones and those that defer; then lays out again for what creation changed (a fitted label).
    void CreateChildWindows();
    // Makes every window still waiting below this one, except those of pages made to wait until shown.
    void CreateDeferredWindows();

private:
    friend class LayoutBatch;
    void RealignPending();
    std::vector<Control*> children_;
    bool alignPending_ = false;  // a layout was asked for while a batch held it
    friend class Control;
};

// Holds the Align layout while a window is built: every change of a child would otherwise lay out
// its container again (and move every sibling). When the outermost batch ends, each container that
// asked for a layout in between is laid out once, from the root down.
class LayoutBatch {
public:
    explicit LayoutBatch(WinControl& root);
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;
    ~LayoutBatch();

private:
    WinControl& root_;
};

}  // namespace ui
