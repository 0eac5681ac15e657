#pragma once
// One prize of the hero-level rewards screen: the hero of the level, the prize, and the
// claim button, the lock of a level not reached yet, or the claimed mark.

#include <functional>
#include <string>

#include "features/levelup/LevelPrize.h"
#include "tables/LevelRewardTbl.h"
#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Text;
struct GameContext;

class YxjlItem : public UIItemBase {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 124;

    YxjlItem(const GameContext& ctx, std::string name);

    Button* RewardBtn = nullptr;
    Text* RewardCount = nullptr;
    Node* Finished = nullptr;
    Node* UnLock = nullptr;  // a level not reached yet
    Image* RewardIcon = nullptr;
    Image* HeroIcon = nullptr;

    // Binds the item to a row of the hero-level table; rewardFinish runs after each press
    // that got past the checks.
    void Init(const LevelRewardConfig& config, std::function<void()> rewardFinish);
    // The row the item shows.
    const LevelRewardConfig& Config() const { return _config; }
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
    LevelRewardConfig _config;
    Text* _heroName = nullptr;
    std::function<void()> _rewardFinish;
};

}  // namespace quox
