// A STATIC control. It sizes itself to its caption unless AutoSize is switched off; its background is
// the parent's (transparent) unless it has a colour of its own.
#pragma once
#include "ui/Control.h"

namespace ui {

class Label : public Control {
public:
    explicit Label(WinControl* parent);
    using Control::Caption;
    using Control::SetCaption;
    void SetTransparent(bool v);
    void SetAutoSize(bool v);

protected:
    void WaitingWindowCreating() override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void CaptionChanged() override;
    void FontChanged() override;

private:
    // Sizes the label to its caption; a waiting label only when its window is about to be made.
    void FitToText(bool beforeCreation = false);
    bool transparent_ = true;
    bool autoSize_ = true;
};

}  // namespace ui
