// A check box with its caption; OnClick fires when the user clicks it.
#pragma once
#include "ui/Control.h"

namespace ui {

class CheckBox : public Control {
public:
    explicit CheckBox(WinControl* parent);
    using Control::Caption;
    using Control::SetCaption;
    bool Checked() const;
    void SetChecked(bool v);

protected:
    void WaitingWindowCreated() override;

private:
    bool checked_ = false;  // while the window waits; then the window holds the state
};

}  // namespace ui
