// The system's look and our one built-in palette, a calm light blue-grey.
#include "ui/Style.h"

namespace ui {

// System reads every colour from GetSysColor at the moment it is called, so a Style made before
// the user changes the Windows colours keeps the old ones; name is left empty, which marks the
// system look.
Style Style::System() {
    Style s;
    s.face = GetSysColor(COLOR_BTNFACE);
    s.text = GetSysColor(COLOR_BTNTEXT);
    s.window = GetSysColor(COLOR_WINDOW);
    s.windowText = GetSysColor(COLOR_WINDOWTEXT);
    s.buttonHot = GetSysColor(COLOR_3DLIGHT);
    // Four roles share COLOR_3DSHADOW here (the pressed face, the hot frame, the bevel shadow and
    // the grid line), so in the system look they cannot be told apart by colour; only the named
    // palette sets each one on its own.
    s.buttonDown = GetSysColor(COLOR_3DSHADOW);
    s.buttonBorder = GetSysColor(COLOR_3DSHADOW);
    s.disabledText = GetSysColor(COLOR_GRAYTEXT);
    s.bevelShadow = GetSysColor(COLOR_3DSHADOW);
    s.bevelLight = GetSysColor(COLOR_3DHILIGHT);
    s.gridTitle = GetSysColor(COLOR_BTNFACE);
    s.gridTitleText = GetSysColor(COLOR_BTNTEXT);
    s.gridLine = GetSysColor(COLOR_3DSHADOW);
    s.selection = GetSysColor(COLOR_HIGHLIGHT);
    s.selectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    s.cellButton = GetSysColor(COLOR_BTNFACE);
    return s;
}

// The name must match exactly, case and spaces included, or the result is nullopt; the style
// returned carries that name, and that is what sets it apart from System().
std::optional<Style> Style::Named(const std::string& name) {
    if (name != "Iceberg Classico") return std::nullopt;
    Style s;
    s.name = name;
    s.face = RGB(236, 240, 244);
    s.text = RGB(38, 48, 60);
    s.window = RGB(255, 255, 255);
    s.windowText = RGB(30, 36, 44);
    s.buttonHot = RGB(218, 229, 241);
    s.buttonDown = RGB(193, 211, 232);
    s.buttonBorder = RGB(150, 172, 198);
    s.disabledText = RGB(160, 168, 178);
    s.bevelShadow = RGB(178, 188, 200);
    s.bevelLight = RGB(255, 255, 255);
    s.gridTitle = RGB(224, 231, 239);
    s.gridTitleText = RGB(38, 48, 60);
    s.gridLine = RGB(206, 214, 224);
    s.selection = RGB(198, 220, 244);
    s.selectionText = RGB(20, 30, 45);
    s.cellButton = RGB(228, 234, 241);
    return s;
}

}  // namespace ui
