/*
 * Gives a board cell its own lane hero as a child node and sets that hero to the cell's level
 * whenever the show step runs.
 */
#include "features/guide/GuideItem.h"

#include <memory>

#include "battle/BattleLane.h"
#include "battle/Hero.h"

namespace quox {

GuideItem::GuideItem(const GameContext& ctx, std::string name, Vec2 heroOffset)
    : PackageItem(ctx, nullptr, std::move(name)) {
    std::unique_ptr<quox::Hero> hero = BattleLane::MakeHero(ctx, 0);
    hero->SetName("Hero");
    hero->position = heroOffset;
    // AddChild takes ownership; the field only borrows the hero.
    Hero = &static_cast<quox::Hero&>(AddChild(std::move(hero)));
}

void GuideItem::ShowItemTrans() {
    Hero->Init(Level, false);
    ShowItemLook();
}

}  // namespace quox
