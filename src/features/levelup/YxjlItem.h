#pragma once
// One prize of the hero-level rewards screen: the hero of the level, the prize, and the
// claim button, the lock of a level not reached yet, or the claimed mark.

#include <string>

#include "features/levelup/LevelPrizeItem.h"
#include "tables/LevelRewardTbl.h"

namespace quox {

class Image;
class Text;

class YxjlItem : public LevelPrizeItem<LevelRewardConfig> {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 124;

    YxjlItem(const GameContext& ctx, std::string name);

    Text* RewardCount = nullptr;
    Node* UnLock = nullptr;  // a level not reached yet
    Image* RewardIcon = nullptr;
    Image* HeroIcon = nullptr;

    LevelPrize Prize() const override;

protected:
    void BindValue() override;

private:
    Text* _heroName = nullptr;
};

}  // namespace quox
