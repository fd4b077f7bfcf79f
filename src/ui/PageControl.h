// Tabs with pages; only pages whose TabVisible is true get a tab. ActivePageIndex counts every page.
#pragma once
#include <string>
#include <vector>

#include "ui/TabSheet.h"

namespace ui {

class PageControl : public WinControl {
public:
    explicit PageControl(WinControl* parent);
    int PageCount() const;
    TabSheet* Page(int index) const;
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TabSheet* ActivePage() const;
    // The captions the tab control shows, read back from the window.
    std::vector<std::string> VisibleTabCaptions() const;
    NotifyEvent OnChange;

protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    RECT AlignArea() const override;
    void WaitingWindowCreated() override;

private:
    friend class TabSheet;
    void AddPage(TabSheet* page);
    void RemovePage(TabSheet* page);
    void SyncTabs();
    void LayoutPages();
    struct Tab {
        int page;  // index in pages_, the item's lParam
        std::string caption;
        bool operator==(const Tab&) const = default;
    };
    std::vector<TabSheet*> pages_;
    std::vector<Tab> tabs_;  // what the tab control shows, in its order
    int active_ = -1;
};

}  // namespace ui
