// A multi-line edit box, with or without word wrap, optionally read-only.
#pragma once
#include "ui/Control.h"

namespace ui {

class Memo : public Control {
public:
    explicit Memo(WinControl* parent);
    void SetReadOnly(bool v);
    void SetWordWrap(bool v);  // recreates the window with or without the horizontal scroll
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    COLORREF DefaultColor() const override;
    COLORREF TextColor(UINT ctlColorMsg) const override;
    void WaitingWindowCreated() override;

private:
    void Build();
    bool wordWrap_ = true;
    bool readOnly_ = false;
};

}  // namespace ui
