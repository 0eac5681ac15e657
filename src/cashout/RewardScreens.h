#pragma once
// The reward pop-ups' openers as the layers below them reach them through the context (the
// main screen, and the player record through its save hook).

#include "ui/GameContext.h"

namespace quox {

class RewardScreens final : public IRewardScreens {
public:
    explicit RewardScreens(const GameContext& ctx) : _ctx(ctx) {}

    void ShowMoney(const MoneyPopup& popup) override;
    void ShowEnergy(int energy, UIAction onGet) override;
    void ShowWithdraw() override;

private:
    const GameContext& _ctx;
};

}  // namespace quox
