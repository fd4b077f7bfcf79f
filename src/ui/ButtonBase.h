// An owner-drawn BUTTON with a caption: draws its face and runs OnClick when pressed (if enabled).
#pragma once
#include "ui/Control.h"

namespace ui {

class ButtonBase : public Control {
public:
    using Control::Caption;
    using Control::SetCaption;
    void Click();  // runs OnClick with this button as sender, as a press does (when enabled)

protected:
    ButtonBase(WinControl* parent, int width, int height, DWORD style);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void CaptionChanged() override;
    // How the face is drawn: text colour when none is set, flat or raised, hot (under the mouse).
    virtual COLORREF DefaultTextColor() const;
    virtual bool Flat() const { return false; }
    virtual bool Hot() const { return false; }
};

}  // namespace ui
