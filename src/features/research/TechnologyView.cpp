/*
 * Opens the shop by its UiName and supplies the rows its base class asks for.
 */
#include "features/research/TechnologyView.h"

#include <utility>

#include "features/research/TechnologyItem.h"
#include "tables/ShopTbl.h"
#include "ui/GameContext.h"

namespace quox {

void TechnologyView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

TechnologyView::TechnologyView(GameContext& ctx, std::string name)
    : ResearchRowsView(ctx, std::move(name), "商店") {}

void TechnologyView::CreateRows() {
    // The number in the name selects the table row: "TechnologyItem3" binds to id 3.
    _items = MakeRows<TechnologyItem, ShopTbl>("TechnologyItem");
}

}  // namespace quox
