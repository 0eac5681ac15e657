/*
 * Decides which prizes of a ladder a player may claim, paints a row's widgets for its prize kind,
 * and carries a press through to the recorded claim. The ladder given at construction selects both
 * the level compared and the records of claimed levels. A press goes from Click through the checks
 * to the kind's pop-up, and the claim then runs Record followed by the caller's onClaimed. The
 * player is looked up again when the claim is recorded, not kept from the press.
 */
#include "features/levelup/LevelPrize.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardScreen.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/EGetMoneyType.h"
#include "save/LevelUpRewardData.h"
#include "save/PlayerData.h"
#include "ui/GameContext.h"

namespace quox {

int LevelPrizeClaim::Reached(const PlayerData& player) const {
    return _ladder == ELevelLadder::PlayerLevel ? player.PlayerLevel : player.Level;
}

// Gives Record the writable records that Claimed reads. Both must map a ladder to the same member,
// or a claim would be stored where the check does not look.
ClaimedLevels& LevelPrizeClaim::Records(PlayerData& player) const {
    if (_ladder == ELevelLadder::PlayerLevel) {
        return player.LevelUpRewardData;
    }
    return player.LevelRewardData;
}

bool LevelPrizeClaim::Claimed(const PlayerData& player, const LevelPrize& prize) const {
    // The cast names the shared base, so both ladders yield one reference type. Records cannot
    // serve here because it needs a writable player.
    const ClaimedLevels& records = _ladder == ELevelLadder::PlayerLevel
                                       ? static_cast<const ClaimedLevels&>(player.LevelUpRewardData)
                                       : player.LevelRewardData;
    return records.Claimed(prize.level);
}

bool LevelPrizeClaim::Claimable(const PlayerData& player, const LevelPrize& prize) const {
    return Reached(player) >= prize.level && !Claimed(player, prize);
}

// Relies on prizes sorted from the highest level down: the last match wins, so it is the lowest
// level. With levels 10, 8, 5, 3, a player at 6 who claimed 3 gets index 2 (level 5); once 5 is
// claimed too, index 1 (level 8).
int LevelPrizeClaim::FocusIndex(const std::vector<LevelPrize>& prizes,
                                const PlayerData& player) const {
    int focus = 0;
    for (size_t i = 0; i < prizes.size(); ++i) {
        if (Claimable(player, prizes[i]) || Reached(player) < prizes[i].level) {
            focus = static_cast<int>(i);
        }
    }
    return focus;
}

void LevelPrizeClaim::Dress(const LevelPrize& prize, const LevelPrizeLook& look) const {
    const auto setIcon = [&](const char* sprite) {
        if (look.rewardIcon != nullptr) {
            // A withdrawal prize hides the icon, so a row rebound to another kind must switch it
            // on again.
            look.rewardIcon->SetActive(true);
            look.rewardIcon->sprite = _ctx.GetSprite(sprite);
        }
    };
    const auto setCount = [&](std::string text) {
        if (look.rewardCount != nullptr) {
            look.rewardCount->text = std::move(text);
        }
    };
    // Money and withdrawal prizes do not use this, so they keep the second line the caller wrote
    // before Dress.
    const auto setSecondLine = [&](const char* what) {
        if (look.rewardExpCount != nullptr) {
            look.rewardExpCount->text = what + std::to_string(prize.amount);
        }
    };
    // The button's pictures are drawn at the button's size.
    const auto setButtonIcon = [&](const char* sprite) {
        if (look.rewardBtnIcon != nullptr) {
            look.rewardBtnIcon->sprite = _ctx.GetSprite(sprite);
        }
    };
    const std::string amount = std::to_string(prize.amount);
    switch (static_cast<ELevelUpRewardType>(prize.type)) {
        case ELevelUpRewardType::Money:
            setIcon("ui_icon_hb_2");
            setCount(_ctx.GetStringFormat("levelupreward_rewardtype1", {prize.amount}));
            setButtonIcon("ui_btn_kong");
            break;
        case ELevelUpRewardType::WithDraw:
            if (look.rewardIcon != nullptr) {
                look.rewardIcon->SetActive(false);
            }
            setCount(_ctx.GetStringFormat("levelupreward_rewardtype2", {prize.amount}));
            setButtonIcon("ui_btn_slhb_tx");
            break;
        case ELevelUpRewardType::Energy:
            setIcon("ui_icon_mf");
            setCount(amount);
            setSecondLine("铃铛+");
            setButtonIcon("ui_btn_kong");
            break;
        case ELevelUpRewardType::AuditMoney:
            setIcon("ui_icon_hua_1");
            setCount(amount);
            setSecondLine("雪花+");
            setButtonIcon("ui_btn_kong");
            break;
        case ELevelUpRewardType::Box:
            setIcon("ui_icon_libao");
            setCount(amount);
            setSecondLine("雪盒+");
            setButtonIcon("ui_btn_kong");
            break;
    }
}

bool LevelPrizeClaim::Click(const LevelPrize& prize, std::function<void()> onClaimed) const {
    PlayerData* player = RewardPlayer(_ctx);
    if (player == nullptr) {
        return false;
    }
    if (Reached(*player) < prize.level) {
        _ctx.Toast(_ctx.GetString("levelupreward_cannotreward"));
        return false;
    }
    if (Claimed(*player, prize)) {
        _ctx.Toast(_ctx.GetString("levelupreward_rewarded"));
        return false;
    }
    // Copies the prize but keeps a pointer to this object, which must still exist when the pop-up
    // answers later.
    const UIAction claim = [this, prize, onClaimed = std::move(onClaimed)] {
        Record(prize);
        if (onClaimed) {
            onClaimed();
        }
    };
    switch (static_cast<ELevelUpRewardType>(prize.type)) {
        case ELevelUpRewardType::Money:
            GetMoneyView::Show(_ctx, {prize.amount, EGetMoneyType::LevelUp, {}, claim, claim});
            break;
        case ELevelUpRewardType::WithDraw:
            // The prize counts yuan but is paid in money units: 3 yuan become 30000. Dress shows
            // the unscaled number.
            GetMoneyView::Show(_ctx, {prize.amount * MoneyUnitsPerYuan, EGetMoneyType::LevelUp,
                                      {}, claim, claim});
            break;
        case ELevelUpRewardType::Energy:
            GetFreeEnergyView::Show(_ctx, {.free = true, .energy = prize.amount});
            // This pop-up is given no claim callback, so the claim has to be made here.
            claim();
            break;
        case ELevelUpRewardType::AuditMoney:
            GetMoneyView::Show(_ctx, {.amount = prize.amount,
                                      .source = EGetMoneyType::Sell,
                                      .onGet = claim,
                                      .auditLook = true});
            break;
        case ELevelUpRewardType::Box:
            GetBoxView::Show(_ctx, {.free = true, .boxes = prize.amount});
            claim();
            break;
        default:
            // No claim runs, yet Click still returns true, so the item rebinds and its
            // rewardFinish runs with the prize still open.
            Log::Error("level prize " + std::to_string(prize.level) + ": no prize of kind " +
                       std::to_string(prize.type));
            break;
    }
    return true;
}

void LevelPrizeClaim::Record(const LevelPrize& prize) const {
    PlayerData* player = RewardPlayer(_ctx);
    // A second answer of the same pop-up records and grants nothing more.
    if (player == nullptr || !Records(*player).Claim(prize.level)) {
        return;
    }
    player->AddExp(prize.exp);
    // Saving comes last so that the stored player holds both the claimed level and the experience.
    _ctx.SavePlayer();
}

}  // namespace quox
