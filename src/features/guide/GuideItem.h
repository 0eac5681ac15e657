#pragma once
// A cell of the first-run guide: a board cell widget that draws no hero in the battle
// lane's slots but shows its own lane hero (child "Hero", placed over the lane slot the
// guide gives it). The real board and the lane controller are not touched by it.

#include <string>

#include "board/PackageItem.h"
#include "platform/Geometry.h"

namespace quox {

class Hero;
struct GameContext;

class GuideItem : public PackageItem {
public:
    // An empty guide cell named name whose own hero stands at heroOffset from the cell's
    // centre (local units), hidden until the cell holds a hero.
    GuideItem(const GameContext& ctx, std::string name, Vec2 heroOffset);

    quox::Hero* Hero = nullptr;  // the cell's own lane hero

    // The show step: the own hero at Level (no slot of the battle controller), the badge
    // with Level; the red-bag picture takes no touches.
    void ShowItemTrans() override;
};

}  // namespace quox
