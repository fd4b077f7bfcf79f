// The dialog push button: the framed face of the base at the platform's default size.
#include "ui/Button.h"

namespace ui {

Button::Button(WinControl* parent) : ButtonBase(parent, 75, 25, WS_TABSTOP) {}

}  // namespace ui
