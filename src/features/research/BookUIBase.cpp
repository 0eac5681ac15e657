/*
 * Gives the shared rows screen its caption, a shop button and its study rows.
 */
#include "features/research/BookUIBase.h"

#include <utility>

#include "core/Look.h"
#include "features/research/BookItem.h"
#include "features/research/TechnologyView.h"
#include "platform/Image.h"
#include "tables/TechnologyTbl.h"
#include "ui/GameContext.h"

namespace quox {

void BookUIBase::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

BookUIBase::BookUIBase(GameContext& ctx, std::string name)
    : ResearchRowsView(ctx, std::move(name), "研究所") {
    const Vec2 close = CloseBtn->position;
    // Mirrors the close button's place, 40 further right: a close.x of 300 puts the shop button at
    // -260.
    ShopBtn = &AddFlatButton(*BgTrect, "ShopBtn", "商店", {-close.x + 40, close.y}, {140, 60},
                             Palette::Go);
}

void BookUIBase::OnCreate() {
    ResearchRowsView::OnCreate();
    ShopBtn->onClick.AddListener([this] { TechnologyView::Show(_ctx); });
}

// Only creates the rows; the base class holds the code that calls this.
void BookUIBase::CreateRows() {
    _items = MakeRows<BookItem, TechnologyTbl>("BookItem");
}

}  // namespace quox
