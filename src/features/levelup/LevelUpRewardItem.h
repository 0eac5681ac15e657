#pragma once
// One prize of the level-up rewards screen: the level it needs, the prize with its
// experience, and the claim button (grey until the level is reached), or the claimed mark.

#include <string>

#include "features/levelup/LevelPrizeItem.h"
#include "tables/LevelUpTbl.h"

namespace quox {

class Image;
class Text;

class LevelUpRewardItem : public LevelPrizeItem<LevelUpConfig> {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 124;

    LevelUpRewardItem(const GameContext& ctx, std::string name);

    Text* Desc = nullptr;
    Text* RewardCount = nullptr;
    Text* RewardExpCount = nullptr;
    Image* RewardBtnIcon = nullptr;
    Image* RewardIcon = nullptr;

    LevelPrize Prize() const override;

protected:
    void BindValue() override;
};

}  // namespace quox
