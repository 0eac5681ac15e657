#pragma once
// One prize of the level-up rewards screen: the level it needs, the prize with its
// experience, and the claim button (grey until the level is reached), or the claimed mark.

#include <functional>
#include <string>

#include "features/levelup/LevelPrize.h"
#include "tables/LevelUpTbl.h"
#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Text;
struct GameContext;

class LevelUpRewardItem : public UIItemBase {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 124;

    LevelUpRewardItem(const GameContext& ctx, std::string name);

    Text* Desc = nullptr;
    Text* RewardCount = nullptr;
    Text* RewardExpCount = nullptr;
    Button* RewardBtn = nullptr;
    Image* RewardBtnIcon = nullptr;
    Image* RewardIcon = nullptr;
    Node* Finished = nullptr;

    // Binds the item to a row of the level table; rewardFinish runs after each press that
    // got past the checks.
    void Init(const LevelUpConfig& config, std::function<void()> rewardFinish);
    // The row the item shows.
    const LevelUpConfig& Config() const { return _config; }
    // The prize of the row.
    LevelPrize Prize() const;
    // The press on RewardBtn.
    void OnClickGetAward();

protected:
    void OnCreate() override;

private:
    void BindValue();

    const GameContext& _ctx;
    LevelPrizeClaim _claim;
    LevelUpConfig _config;
    std::function<void()> _rewardFinish;
};

}  // namespace quox
