// A list of texts; OnClick fires when the user changes the selection.
#pragma once
#include "ui/Control.h"

namespace ui {

class ListBox : public Control {
public:
    explicit ListBox(WinControl* parent);
    void AddItem(const std::string& text);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);

protected:
    COLORREF DefaultColor() const override;
};

}  // namespace ui
