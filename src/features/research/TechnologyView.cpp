#include "features/research/TechnologyView.h"

#include <utility>

#include "features/research/TechnologyItem.h"
#include "tables/ShopTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

void TechnologyView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

TechnologyView::TechnologyView(GameContext& ctx, std::string name)
    : ResearchRowsView(ctx, std::move(name), "商店") {}

void TechnologyView::CreateRows() {
    const auto table = TableManager::GetTable<ShopTbl>();
    const size_t rows = table ? table->list.size() : 0;
    for (size_t i = 1; i <= rows; ++i) {
        auto& item = ContentTrans->Add<TechnologyItem>(_ctx, "TechnologyItem" + std::to_string(i));
        item.BindValue();
        _items.push_back(&item);
    }
}

}  // namespace quox
