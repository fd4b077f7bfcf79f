// A dialog push button (TButton): framed face, reached with Tab.
#pragma once
#include "ui/ButtonBase.h"

namespace ui {

class Button : public ButtonBase {
public:
    explicit Button(WinControl* parent);
};

}  // namespace ui
