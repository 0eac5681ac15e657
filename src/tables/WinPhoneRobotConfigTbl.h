#pragma once
// The phone-lottery robot table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One phone-lottery robot.
struct WinPhoneRobotConfigConfig {
    std::string id;
    std::string nickName;
};
QUOX_RECORD(WinPhoneRobotConfigConfig, id, nickName)

// The WinPhoneRobotConfig table (asset "WinPhoneRobotConfig").
class WinPhoneRobotConfigTbl : public TableClass<WinPhoneRobotConfigConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WinPhoneRobotConfig";
};

}  // namespace quox
