#pragma once
// The shop ("ui_shop", opened from the research screen): one row per row of the shop table.

#include <string>
#include <vector>

#include "features/research/ResearchRowsView.h"

namespace quox {

class TechnologyItem;

class TechnologyView : public ResearchRowsView {
public:
    static constexpr const char* UiName = "ui_shop";

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look; its rows come with the first showing.
    explicit TechnologyView(GameContext& ctx, std::string name = UiName);

    // The rows made so far, in table order.
    const std::vector<TechnologyItem*>& Items() const { return _items; }

protected:
    // One row "TechnologyItem" + i for i = 1 … the rows of the shop table.
    void CreateRows() override;

private:
    std::vector<TechnologyItem*> _items;
};

}  // namespace quox
