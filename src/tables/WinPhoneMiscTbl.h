#pragma once
// The phone-lottery settings table: its first record counts.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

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
    // Rounds of the turntable.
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
};

}  // namespace quox
