#pragma once
// The phone lottery's rules as its screen uses them: whether it is open, the snapshot of the
// turns and chips, the prize kinds, the current round's slots and a spin (the turn consumed,
// a slot drawn and paid, the round moved on, the record saved).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "save/ERewardType.h"
#include "tables/WinPhoneTurntableRewardsTbl.h"

namespace quox {

struct GameContext;
struct PlayerData;
struct WinPhoneData;

// What a wheel slot shows.
struct TurntableRewardInfo {
    std::string rewardName;
    int rewardType = 0;
    int count = 0;
};

// The turns left and the chips of each kind, as the screen last read them.
struct WinPhoneBaseInfo {
    int remainPlayCount = 0;
    int huaWeiChipCount = 0;
    int RMBChipCount = 0;
    int JD50ChipCount = 0;
    int JD100ChipCount = 0;
    int HF50ChipCount = 0;
    int HF100ChipCount = 0;
    int AIRChipCount = 0;
    int iphoneChipCount = 0;

    // The chips of a prize kind (WinPhoneMiscTbl's kinds 1–8); 0 for another kind.
    int ChipCount(int rewardType) const;
};

// A prize kind: its reward screen kind, its chip label key and its two icons.
struct WinPhoneKind {
    int rewardType = 0;
    ERewardType reward = ERewardType::Energy;
    const char* labelKey = "";
    const char* wheelIcon = "";
    const char* progressIcon = "";
};

class WinPhoneLottery {
public:
    // Turns a day; the first of them is free.
    static constexpr int DailyTurns = 10;
    // The wheel icon of a slot whose kind is none of the eight.
    static constexpr const char* OtherWheelIcon = "ui_icon_hb_3";

    // The eight prize kinds in the order of the chip-progress rows.
    static const std::array<WinPhoneKind, 8>& Kinds();
    // The kind of rewardType, or none.
    static const WinPhoneKind* Kind(int rewardType);

    explicit WinPhoneLottery(const GameContext& ctx) : _ctx(ctx) {}

    // The lottery of the player record, or none before it was loaded (logged).
    WinPhoneData* Data() const;
    // The lottery's settings and wheel tables are loaded, the lottery switched on and the
    // seven-day event running.
    bool IsOpen() const;
    // The turns left today and the chips of the record.
    WinPhoneBaseInfo BaseInfo() const;
    // Moves the wheel to its next round when the current one is done; true when it moved.
    bool TryNextRound() const;
    // The slots of the current round in table order.
    std::vector<TurntableRewardInfo> Slots() const;
    // One spin: one turn consumed, a slot drawn, paid and counted, the round moved on when
    // done, the record saved. None (nothing consumed) when there is no record or the round
    // has nothing to draw (logged); the tip "win_phoneNotOpen" when the lottery closed
    // meanwhile (the turn stays consumed).
    std::optional<WinPhoneTurntableRewardsConfig> Spin() const;

private:
    const GameContext& _ctx;
};

}  // namespace quox
