// A plain container; no bevel unless one is set; a caption is drawn in its middle.
#pragma once
#include "ui/WinControl.h"

namespace ui {

class Panel : public WinControl {
public:
    explicit Panel(WinControl* parent);
    // A panel with a font of its own from the start: the children made after it are born with that
    // font, so no later SetFont has to send it to each of them again.
    Panel(WinControl* parent, const Font& font);
    void SetBevel(BevelKind outer);
    using Control::Caption;
    using Control::SetCaption;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void CaptionChanged() override;
    void WaitingWindowCreated() override;
    RECT AlignArea() const override;

private:
    BevelKind bevel_ = BevelKind::None;
};

}  // namespace ui
