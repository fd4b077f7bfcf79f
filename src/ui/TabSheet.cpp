// The tab sheet: a container shown by its page control when it is the active page.
#include "ui/TabSheet.h"

#include <algorithm>

#include "ui/Detail.h"
#include "ui/PageControl.h"

namespace ui {

using namespace detail;

TabSheet::TabSheet(PageControl* owner, const std::string& caption, PageWindow window)
    : WinControl(owner), owner_(owner), whenShown_(window == PageWindow::WhenShown) {
    caption_ = caption;
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (whenShown_) WaitForWindow(OwnClassName(), style, WS_EX_CONTROLPARENT, true);
    else CreateOwn(OwnClassName(), style, WS_EX_CONTROLPARENT, ParentWindow());
    owner_->AddPage(this);
}

TabSheet::~TabSheet() {
    if (parent_) owner_->RemovePage(this);
}

// Only the page shown is made with its page control; the others wait.
bool TabSheet::DefersWindow() const { return whenShown_ || owner_->ActivePageIndex() != PageIndex(); }

// A page is made at the place of the pages, so that its controls are laid out once.
void TabSheet::WaitingWindowCreating() {
    const RECT r = owner_->AlignArea();
    left_ = r.left;
    top_ = r.top;
    width_ = std::max<int>(r.right - r.left, 0);
    height_ = std::max<int>(r.bottom - r.top, 0);
}

// The caption is the tab's text, not the page window's.
void TabSheet::CaptionChanged() { owner_->SyncTabs(); }

void TabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    int me = PageIndex();
    if (!v && owner_->active_ == me) {
        // The page loses its tab: the next page that has one is shown instead (or the previous one).
        int next = -1;
        for (int i = me + 1; i < owner_->PageCount() && next < 0; ++i)
            if (owner_->pages_[i]->tabVisible_) next = i;
        for (int i = me - 1; i >= 0 && next < 0; --i)
            if (owner_->pages_[i]->tabVisible_) next = i;
        owner_->active_ = next;
    }
    owner_->SyncTabs();
    owner_->LayoutPages();
}

int TabSheet::PageIndex() const {
    const auto& pages = owner_->pages_;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

}  // namespace ui
