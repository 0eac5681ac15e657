#pragma once
// The phone lottery of the player record: chips per prize kind, round and slot draws.

#include <string>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

struct WinPhoneTurntableRewardsConfig;

// Draws of one wheel slot in the current round.
struct WinPhoneDrawCount {
    int Id = 0;  // wheel slot index
    int Count = 0;
};
QUOX_SAVE_RECORD(WinPhoneDrawCount, Id, Count)

struct WinPhoneData {
    // The chips a prize needs; no counter holds more.
    static constexpr int PrizeChips = 100;

    std::string LastSignTime;  // "yyyy-MM-dd HH:mm:ss"
    int HasSignCount = 0;
    int PlayCount = 0;
    int PhoneChipCount1 = 0;
    int PhoneChipCount2 = 0;
    int HFChipCount1 = 0;
    int HFChipCount2 = 0;
    int JDChipCount1 = 0;
    int JDChipCount2 = 0;
    int AIRChipCount = 0;
    int RMBChipCount = 0;
    int CurrentRound = 1;
    std::vector<WinPhoneDrawCount> DrawCountList;

    // A new lottery: the last sign-in bonus a day ago, round 1, nothing drawn.
    void Init();
    // The chip counter of a prize kind (WinPhoneMiscTbl's reward kinds 1–8); none for
    // another kind.
    int* ChipCounter(int rewardType);
    // The chips of a prize kind; 0 for another kind.
    int ChipCount(int rewardType) const;
    // True when the slot has an entry in DrawCountList this round.
    bool HasDrawn(int rewardIndex) const;
    // How often the slot was drawn this round.
    int DrawCount(int rewardIndex) const;
    // Pays a drawn slot: one more turn played, its chips added (at most PrizeChips) and one
    // more draw of its slot this round.
    void DoPlay(const WinPhoneTurntableRewardsConfig& row);
    // The sign-in bonus: signed now, one more bonus, chip phone chips of the first kind.
    void Sign(int chip);
    // The main screen's badge: no sign-in bonus today, or turns left (turnCount).
    bool HasRedPoint(int turnCount) const;
    // Brings a tampered record back into range (chips 0–PrizeChips, round 1 or more, draw
    // counts 0 or more), logging each repair.
    void Repair();
};
QUOX_SAVE_RECORD(WinPhoneData, LastSignTime, HasSignCount, PlayCount, PhoneChipCount1,
                 PhoneChipCount2, HFChipCount1, HFChipCount2, JDChipCount1, JDChipCount2,
                 AIRChipCount, RMBChipCount, CurrentRound, DrawCountList)

}  // namespace quox
