#pragma once
// The base of a prize row of the level-up and hero-level screens: bound to a table row, its
// claim button wired to the press of the ladder's rules, rebound after each press that got
// past the checks (then the screen's rewardFinish runs).

#include <functional>
#include <string>
#include <utility>

#include "features/levelup/LevelPrize.h"
#include "platform/Button.h"
#include "ui/UIItemBase.h"

namespace quox {

struct GameContext;

template <class TConfig>
class LevelPrizeItem : public UIItemBase {
public:
    Button* RewardBtn = nullptr;
    Node* Finished = nullptr;  // a claimed prize

    // Binds the item to a row; rewardFinish runs after each press that got past the checks.
    void Init(const TConfig& config, std::function<void()> rewardFinish) {
        _config = config;
        _rewardFinish = std::move(rewardFinish);
        BindValue();
    }
    // The row the item shows.
    const TConfig& Config() const { return _config; }
    // The prize of the row.
    virtual LevelPrize Prize() const = 0;

    // The press on RewardBtn.
    void OnClickGetAward() {
        if (!_claim.Click(Prize(), [this] { BindValue(); })) {
            return;
        }
        BindValue();
        if (_rewardFinish) {
            _rewardFinish();
        }
    }

protected:
    LevelPrizeItem(const GameContext& ctx, std::string name, ELevelLadder ladder)
        : UIItemBase(std::move(name)), _ctx(ctx), _claim(ctx, ladder) {}

    void OnCreate() override {
        UIItemBase::OnCreate();
        RewardBtn->onClick.AddListener([this] { OnClickGetAward(); });
    }
    // Shows the row and its state for the player.
    virtual void BindValue() = 0;

    const GameContext& _ctx;
    LevelPrizeClaim _claim;
    TConfig _config;

private:
    std::function<void()> _rewardFinish;
};

}  // namespace quox
