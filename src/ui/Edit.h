// A single-line edit box: the text the user typed, a key filter by reference, a change event.
#pragma once
#include "ui/Control.h"

namespace ui {

class Edit : public Control {
public:
    explicit Edit(WinControl* parent);
    std::string Text() const;  // read from the window: what the user typed (held while it waits)
    void SetText(const std::string& text);
    void SetReadOnly(bool v);
    KeyPressEvent OnKeyPress;
    NotifyEvent OnChange;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    COLORREF DefaultColor() const override;
    COLORREF TextColor(UINT ctlColorMsg) const override;
    void WaitingWindowCreated() override;

private:
    bool readOnly_ = false;
};

}  // namespace ui
