#pragma once
// The phone-lottery settings table: its first record counts.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// The phone-lottery settings.
struct WinPhoneMiscConfig {
    bool openFunction = false;
    int addTurnCountStartLevel = 0;
    std::string startTime;
    std::string endTime;
    int huaWeiChipMax = 0;
    int RMBChipMax = 0;
    std::string signPhoneChipStr;
};
QUOX_RECORD(WinPhoneMiscConfig, openFunction, addTurnCountStartLevel, startTime, endTime,
            huaWeiChipMax, RMBChipMax, signPhoneChipStr)

// The WinPhoneMisc table (asset "WinPhoneMisc").
class WinPhoneMiscTbl : public TableClass<WinPhoneMiscConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WinPhoneMisc";
    // Rounds of the turntable when its table has no more (it may have more).
    static constexpr int MAX_ROUND = 3;
    // Reward kinds of a turntable slot.
    static constexpr int PHONE_CHIP_1 = 1;
    static constexpr int JD_CHIP_50 = 2;
    static constexpr int JD_CHIP_100 = 3;
    static constexpr int MONEY = 4;
    static constexpr int HF_CHIP_50 = 5;
    static constexpr int HF_CHIP_100 = 6;
    static constexpr int AIR_CHIP = 7;
    static constexpr int PHONE_CHIP_2 = 8;

    // The settings: the first row, or none for an empty table.
    const WinPhoneMiscConfig* Misc() const { return list.empty() ? nullptr : &list.front(); }
    // True when the lottery is switched on, the seven-day event started (eventStart,
    // "yyyy-MM-dd") before now and the event's current day (eventDay) is 1 to 7.
    bool IsOpen(std::string_view eventStart, int eventDay) const;
    // The phone chips of the 1st, 2nd, … sign-in bonus (signPhoneChipStr, parsed on first
    // use; a part that is no number is logged and skipped).
    const std::vector<int>& GetSignPhoneChipList() const;
    // The chips of the first signCount sign-in bonuses together.
    int GetSignPhoneCount(int signCount) const;

private:
    // Built on first use (frame thread); never part of the table text.
    mutable std::optional<std::vector<int>> _signChips;
};

}  // namespace quox
