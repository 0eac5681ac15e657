/*
 * Builds one row of the player-level prizes and refreshes it from its table row and the player's
 * claims. The constructor creates the widgets, Init stores the row and calls BindValue, and a
 * press that passes the checks or a recorded claim calls BindValue again. Prize turns the table
 * row into the form the shared claim rules take, so display and press work from the same numbers.
 */
#include "features/levelup/LevelUpRewardItem.h"

#include <utility>

#include "core/Look.h"
#include "features/levelup/LevelItemLook.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

LevelUpRewardItem::LevelUpRewardItem(const GameContext& ctx, std::string name)
    : LevelPrizeItem(ctx, std::move(name), ELevelLadder::PlayerLevel) {
    size = {Width, Height};
    AddImage(*this, "Bg", "", {}, size, Palette::TierCard);
    RewardIcon = &AddImage(*this, "RewardIcon", "", {-240, 0}, {76, 84});
    Desc = &AddText(*this, "Desc", "", {-50, 34}, {300, 40}, 30, Palette::TierAmount,
                    TextAlign::Left, true);
    RewardCount = &AddText(*this, "RewardCount", "", {-50, -4}, {300, 36}, 26,
                           Palette::PopupAmount, TextAlign::Left, true);
    RewardExpCount = &AddText(*this, "RewardExpCount", "", {-50, -38}, {300, 30}, 22,
                              Palette::PopupNote, TextAlign::Left);
    const LevelItemButton button = AddLevelItemButton(*this, {200, 0});
    // The base's OnCreate adds its listener to this button, so it must be set by then.
    RewardBtn = &button.button;
    RewardBtnIcon = &button.icon;
    Finished = &AddFinishedMark(*this, {200, 0});
}

LevelPrize LevelUpRewardItem::Prize() const {
    return {.level = _config.Level,
            .type = _config.LevelUpRewardType,
            .amount = _config.LevelUpRewardCount,
            .exp = _config.LevelUpAddExp};
}

void LevelUpRewardItem::BindValue() {
    const PlayerData* player = _ctx.Player();
    const LevelPrize prize = Prize();
    Desc->text = _ctx.GetStringFormat("levelupreward_desc", {prize.level});
    // Written before Dress, which replaces it for energy, audit-money and box prizes: an energy
    // prize of 5 ends up as "铃铛+5".
    RewardExpCount->text = _ctx.GetStringFormat("levelupreward_exp", {prize.exp});
    RewardCount->text = _ctx.GetStringFormat("levelupreward_rewardtype1", {prize.amount});
    // A claimed row keeps showing what it gave.
    _claim.Dress(prize, {.rewardIcon = RewardIcon,
                         .rewardCount = RewardCount,
                         .rewardExpCount = RewardExpCount,
                         .rewardBtnIcon = RewardBtnIcon});
    // Without a player the row counts as neither claimable nor claimed, so the grey button shows.
    const bool claimable = player != nullptr && _claim.Claimable(*player, prize);
    AtlasManager::SetObjectInChildGray(RewardBtn, !claimable);
    const bool claimed = player != nullptr && _claim.Claimed(*player, prize);
    Finished->SetActive(claimed);
    // The mark and the button share one spot, so exactly one of them is shown.
    RewardBtn->SetActive(!claimed);
}

}  // namespace quox
