// A page of a PageControl; its caption is the tab's text, and a page can lose its tab.
#pragma once
#include "ui/WinControl.h"

namespace ui {

class PageControl;

class TabSheet : public WinControl {
public:
    TabSheet(PageControl* owner, const std::string& caption);
    ~TabSheet() override;
    using Control::Caption;
    using Control::SetCaption;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    PageControl* Owner() const { return owner_; }
    int PageIndex() const;

protected:
    void CaptionChanged() override;

private:
    PageControl* owner_;
    bool tabVisible_ = true;
};

}  // namespace ui
