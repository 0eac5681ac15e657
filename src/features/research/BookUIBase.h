#pragma once
// The research screen ("ui_technology", opened by the main screen's research button): one
// study row per row of the research table, and a button to the shop.

#include <string>
#include <vector>

#include "features/research/ResearchRowsView.h"

namespace quox {

class BookItem;

class BookUIBase : public ResearchRowsView {
public:
    static constexpr const char* UiName = "ui_technology";

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look; its rows come with the first showing.
    explicit BookUIBase(GameContext& ctx, std::string name = UiName);

    Button* ShopBtn = nullptr;  // opens the shop
    // The rows made so far, in table order.
    const std::vector<BookItem*>& Items() const { return _items; }

protected:
    void OnCreate() override;
    // One row "BookItem" + i for i = 1 … the rows of the research table.
    void CreateRows() override;

private:
    std::vector<BookItem*> _items;
};

}  // namespace quox
