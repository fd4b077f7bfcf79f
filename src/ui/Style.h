// The look of our controls: the system's colours, or one of our built-in palettes.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace ui {

// The old platform's clNavy: the text of the toolbar buttons.
constexpr COLORREF kNavy = RGB(0, 0, 128);

struct Style {
    std::string name;            // empty: the system's look
    COLORREF face;               // forms, panels, button bars
    COLORREF text;               // text on faces
    COLORREF window;             // edit boxes, lists, grid cells
    COLORREF windowText;
    COLORREF buttonHot;          // a flat button under the mouse
    COLORREF buttonDown;         // a flat button pressed
    COLORREF buttonBorder;       // the frame of a hot flat button
    COLORREF disabledText;
    COLORREF bevelShadow;        // lines and lowered edges
    COLORREF bevelLight;
    COLORREF gridTitle;          // the grid's title row
    COLORREF gridTitleText;
    COLORREF gridLine;
    COLORREF selection;          // the current grid cell
    COLORREF selectionText;
    COLORREF cellButton;         // the face of a grid cell's button

    static Style System();
    // Our built-in styles by name ("Iceberg Classico"); nullopt for an unknown name.
    static std::optional<Style> Named(const std::string& name);
};

}  // namespace ui
