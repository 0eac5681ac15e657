/*
 * Builds one row of the hero-level prizes and switches it between three states: locked with a grey
 * button, open to claim, and claimed with the mark. Init stores the table row and calls BindValue,
 * which runs again after a press that passes the checks and after a recorded claim. The prize is
 * dressed by the same rules as a level-up row, but with fewer widgets.
 */
#include "features/levelup/YxjlItem.h"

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

YxjlItem::YxjlItem(const GameContext& ctx, std::string name)
    : LevelPrizeItem(ctx, std::move(name), ELevelLadder::HeroLevel) {
    size = {Width, Height};
    AddImage(*this, "Bg", "", {}, size, Palette::TierCard);
    HeroIcon = &AddImage(*this, "HeroIcon", "", {-236, 0}, {96, 96});
    _heroName = &AddText(*this, "Name", "", {-70, 26}, {200, 40}, 28, Palette::TierAmount,
                         TextAlign::Left, true);
    RewardIcon = &AddImage(*this, "RewardIcon", "", {-150, -28}, {40, 46});
    RewardCount = &AddText(*this, "RewardCount", "", {-40, -26}, {180, 36}, 26,
                           Palette::PopupAmount, TextAlign::Left, true);
    // The button's picture is not kept, so Dress leaves it as it was built.
    RewardBtn = &AddLevelItemButton(*this, {200, 0}).button;
    Finished = &AddFinishedMark(*this, {200, 0});
    // The lock lies on the hero's picture; the grey button still answers with its toast.
    UnLock = &AddImage(*this, "UnLock", "", {-236, -36}, {96, 30}, Palette::HudPlate);
    AddText(*UnLock, "Text", "未解锁", {}, UnLock->size, 20, Palette::Caption, TextAlign::Center,
            true);
    UnLock->SetActive(false);
}

LevelPrize YxjlItem::Prize() const {
    // Experience stays at its default of 0, so recording this claim adds none.
    return {.level = _config.Level, .type = _config.RewardType, .amount = _config.LevelUpRewardCount};
}

void YxjlItem::BindValue() {
    const PlayerData* player = _ctx.Player();
    const LevelPrize prize = Prize();
    HeroIcon->sprite = _ctx.RoleSprite(_config.Icon);
    // Level 12 gives "Lv.12" without a name, and the name followed by " Lv.12" with one.
    _heroName->text = _config.Name.empty() ? "Lv." + std::to_string(prize.level)
                                           : _config.Name + " Lv." + std::to_string(prize.level);
    RewardCount->text = _ctx.GetStringFormat("levelupreward_rewardtype1", {prize.amount});
    // A claimed row keeps showing what it gave.
    _claim.Dress(prize, {.rewardIcon = RewardIcon, .rewardCount = RewardCount});
    const bool claimed = player != nullptr && _claim.Claimed(*player, prize);
    // Handled first, because the code below takes the prize as unclaimed: there, the level alone
    // decides whether the button is grey.
    if (claimed) {
        UnLock->SetActive(false);
        Finished->SetActive(true);
        RewardBtn->SetActive(false);
        return;
    }
    // Without a player the row shows as locked.
    const bool reached = player != nullptr && _claim.Reached(*player) >= prize.level;
    // A prize not reached yet shows its lock and the grey button.
    UnLock->SetActive(!reached);
    Finished->SetActive(false);
    RewardBtn->SetActive(true);
    AtlasManager::SetObjectInChildGray(RewardBtn, !reached);
}

}  // namespace quox
