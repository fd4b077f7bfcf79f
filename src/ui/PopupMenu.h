// A pop-up menu of captions and handlers, built anew each time it pops up.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {

struct MenuItem {
    std::string caption;  // "-" makes a separator
    std::function<void()> onClick;
};

class PopupMenu {
public:
    PopupMenu() = default;
    void Add(const std::string& caption, std::function<void()> onClick = {});
    const std::vector<MenuItem>& Items() const { return items_; }
    void Popup(HWND owner, int x, int y);  // brings owner to the foreground first
    void Click(int index);                 // runs an item's handler as choosing it does

private:
    std::vector<MenuItem> items_;
};

}  // namespace ui
