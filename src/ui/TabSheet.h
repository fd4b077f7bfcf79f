// A page of a PageControl; its caption is the tab's text, and a page can lose its tab.
#pragma once
#include "ui/WinControl.h"

namespace ui {

class PageControl;

// A page made with WhenShown creates no window, nor any for its controls, until it is first shown:
// a page that may never be shown costs nothing at start. A page of a form still being built
// (ChildWindows::AfterOnCreate) gets its windows when first shown, or soon after the form first
// appears, whichever comes first.
enum class PageWindow { AtOnce, WhenShown };

class TabSheet : public WinControl {
public:
    TabSheet(PageControl* owner, const std::string& caption, PageWindow window = PageWindow::AtOnce);
    ~TabSheet() override;
    using Control::Caption;
    using Control::SetCaption;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    PageControl* Owner() const { return owner_; }
    int PageIndex() const;

protected:
    void CaptionChanged() override;
    bool DefersWindow() const override;
    bool WaitsUntilShown() const override { return whenShown_; }
    void WaitingWindowCreating() override;

private:
    friend class PageControl;
    void ShowingFirstTime() { CreateWaitingWindow(); }  // a waiting page gets its windows
    PageControl* owner_;
    bool tabVisible_ = true;
    bool whenShown_;
};

}  // namespace ui
