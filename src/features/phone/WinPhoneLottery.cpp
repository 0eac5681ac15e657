/*
 * Joins the player record with the lottery's tables and applies the rules to them. The class holds
 * no lottery state: each method fetches the record and the tables again, so a call sees the
 * current values, and BaseInfo and Slots hand out copies that do not follow later changes. Spin is
 * the one method here that saves the record; after TryNextRound the caller has to do it.
 */
#include "features/phone/WinPhoneLottery.h"

#include "platform/Log.h"
#include "save/PlayerData.h"
#include "save/SevenGoalData.h"
#include "save/WinPhoneData.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

// Maps a kind number to its field, so the chip rows can be filled in a loop over Kinds. A new kind
// needs a case here, an entry in Kinds and a line in BaseInfo; without the case its count reads 0.
int WinPhoneBaseInfo::ChipCount(int rewardType) const {
    switch (rewardType) {
        case WinPhoneMiscTbl::PHONE_CHIP_1:
            return huaWeiChipCount;
        case WinPhoneMiscTbl::JD_CHIP_50:
            return JD50ChipCount;
        case WinPhoneMiscTbl::JD_CHIP_100:
            return JD100ChipCount;
        case WinPhoneMiscTbl::MONEY:
            return RMBChipCount;
        case WinPhoneMiscTbl::HF_CHIP_50:
            return HF50ChipCount;
        case WinPhoneMiscTbl::HF_CHIP_100:
            return HF100ChipCount;
        case WinPhoneMiscTbl::AIR_CHIP:
            return AIRChipCount;
        case WinPhoneMiscTbl::PHONE_CHIP_2:
            return iphoneChipCount;
        default:
            return 0;
    }
}

const std::array<WinPhoneKind, 8>& WinPhoneLottery::Kinds() {
    // Built once on the first call and kept for the whole run, so the pointers Kind returns stay
    // valid.
    static const std::array<WinPhoneKind, 8> kinds = {{
        {WinPhoneMiscTbl::PHONE_CHIP_1, ERewardType::WinPhone_Phone1Chip, "dh_item_phone1Chip",
         "ui_icon_dh_7", "ui_icon_dh_7_1"},
        {WinPhoneMiscTbl::JD_CHIP_50, ERewardType::WinPhone_JD50Chip, "dh_item_jd1Chip",
         "ui_icon_dh_5", "ui_icon_dh_5_1"},
        {WinPhoneMiscTbl::JD_CHIP_100, ERewardType::WinPhone_JD100Chip, "dh_item_jd2Chip",
         "ui_icon_dh_6", "ui_icon_dh_6_1"},
        {WinPhoneMiscTbl::MONEY, ERewardType::WinPhone_MoneyChip, "dh_item_moneyChip",
         "ui_icon_hb_3", "ui_icon_hb_1"},
        {WinPhoneMiscTbl::HF_CHIP_50, ERewardType::WinPhone_HF50Chip, "dh_item_hf1Chip",
         "ui_icon_dh_2", "ui_icon_dh_2_1"},
        {WinPhoneMiscTbl::HF_CHIP_100, ERewardType::WinPhone_HF100Chip, "dh_item_hf2Chip",
         "ui_icon_dh_3", "ui_icon_dh_3_1"},
        {WinPhoneMiscTbl::AIR_CHIP, ERewardType::WinPhone_AirChip, "dh_item_airChip",
         "ui_icon_dh_1", "ui_icon_dh_1_1"},
        {WinPhoneMiscTbl::PHONE_CHIP_2, ERewardType::WinPhone_Phone2Chip, "dh_item_phone2Chip",
         "ui_icon_dh_4", "ui_icon_dh_4_1"},
    }};
    return kinds;
}

const WinPhoneKind* WinPhoneLottery::Kind(int rewardType) {
    for (const WinPhoneKind& kind : Kinds()) {
        if (kind.rewardType == rewardType) {
            return &kind;
        }
    }
    return nullptr;
}

// The pointer leads into the player record and is not owned by the caller.
WinPhoneData* WinPhoneLottery::Data() const {
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        Log::Error("winPhone: no player record");
        return nullptr;
    }
    return &player->WinPhoneData;
}

// Missing tables or a missing record count as closed, without a log entry. The settings table
// decides the rest from the event's start time and its current day.
bool WinPhoneLottery::IsOpen() const {
    PlayerData* player = _ctx.Player();
    const auto misc = TableManager::GetTable<WinPhoneMiscTbl>();
    const auto wheel = TableManager::GetTable<WinPhoneTurntableRewardsTbl>();
    if (player == nullptr || !misc || !wheel) {
        return false;
    }
    SevenGoalData& seven = player->SevenGoalDatas;
    return misc->IsOpen(seven.StartTime, seven.NowDay());
}

// Without a player record all counts stay 0, which the screen treats as no turns left. The record
// numbers some kinds 1 and 2 where the snapshot names them, so the pairing of fields here must be
// kept.
WinPhoneBaseInfo WinPhoneLottery::BaseInfo() const {
    WinPhoneBaseInfo info;
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return info;
    }
    const WinPhoneData& data = player->WinPhoneData;
    info.remainPlayCount = player->WinPhoneTurnCount;
    info.huaWeiChipCount = data.PhoneChipCount1;
    info.RMBChipCount = data.RMBChipCount;
    info.JD50ChipCount = data.JDChipCount1;
    info.JD100ChipCount = data.JDChipCount2;
    info.HF50ChipCount = data.HFChipCount1;
    info.HF100ChipCount = data.HFChipCount2;
    info.AIRChipCount = data.AIRChipCount;
    info.iphoneChipCount = data.PhoneChipCount2;
    return info;
}

bool WinPhoneLottery::TryNextRound() const {
    WinPhoneData* data = Data();
    const auto misc = TableManager::GetTable<WinPhoneMiscTbl>();
    const auto wheel = TableManager::GetTable<WinPhoneTurntableRewardsTbl>();
    // The null test has to stand before the call, which dereferences both data and misc. Anything
    // missing gives false, the same answer as a round that does not move.
    return data != nullptr && misc && wheel && wheel->UpdateTurntableRewardPoolRound(*data, *misc);
}

// An empty list means no record, no table or a round without rows; callers must not index it
// unchecked.
std::vector<TurntableRewardInfo> WinPhoneLottery::Slots() const {
    std::vector<TurntableRewardInfo> slots;
    const WinPhoneData* data = Data();
    const auto wheel = TableManager::GetTable<WinPhoneTurntableRewardsTbl>();
    if (data == nullptr || !wheel) {
        return slots;
    }
    for (const WinPhoneTurntableRewardsConfig& row : wheel->GetRound(data->CurrentRound)) {
        slots.push_back({row.rewardName, row.rewardType, row.count});
    }
    return slots;
}

std::optional<WinPhoneTurntableRewardsConfig> WinPhoneLottery::Spin() const {
    PlayerData* player = _ctx.Player();
    const auto misc = TableManager::GetTable<WinPhoneMiscTbl>();
    const auto wheel = TableManager::GetTable<WinPhoneTurntableRewardsTbl>();
    if (player == nullptr || !misc || !wheel) {
        Log::Error("winPhone: no player record or no lottery tables");
        return std::nullopt;
    }
    WinPhoneData& data = player->WinPhoneData;
    // The slot is drawn before the turn is taken, so a round with nothing to draw returns with the
    // turn count unchanged. The optional holds its own copy of the row, which stays usable after
    // the round has moved on.
    const std::optional<WinPhoneTurntableRewardsConfig> row =
        wheel->RandomTurntableReward(data, *misc);
    if (!row) {
        Log::Error("winPhone: round " + std::to_string(data.CurrentRound) + " has no slot to draw");
        return std::nullopt;
    }
    // Held at 0, so a call without turns left does not make the count negative; refusing such a
    // call is up to the caller.
    player->WinPhoneTurnCount = std::max(player->WinPhoneTurnCount - 1, 0);
    // At this point the row is drawn but not yet paid. A closed lottery saves the reduced turn
    // count and drops the row.
    if (!IsOpen()) {
        _ctx.SavePlayer();
        _ctx.Toast(_ctx.GetString("win_phoneNotOpen"));
        return std::nullopt;
    }
    // The prize is entered first, then the round is tested on the updated data, and both go into
    // one save. From here CurrentRound may differ from the round the returned row belongs to.
    data.DoPlay(*row);
    wheel->UpdateTurntableRewardPoolRound(data, *misc);
    _ctx.SavePlayer();
    return row;
}

}  // namespace quox
