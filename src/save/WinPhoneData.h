#pragma once
// The phone lottery of the player record: chips per prize kind, round and slot draws.

#include <string>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

// Draws of one wheel slot in the current round.
struct WinPhoneDrawCount {
    int Id = 0;  // wheel slot index
    int Count = 0;
};
QUOX_SAVE_RECORD(WinPhoneDrawCount, Id, Count)

struct WinPhoneData {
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
};
QUOX_SAVE_RECORD(WinPhoneData, LastSignTime, HasSignCount, PlayCount, PhoneChipCount1,
                 PhoneChipCount2, HFChipCount1, HFChipCount2, JDChipCount1, JDChipCount2,
                 AIRChipCount, RMBChipCount, CurrentRound, DrawCountList)

}  // namespace quox
