#pragma once
// The robot-rival table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One robot rival.
struct RobotConfig {
    int id = 0;
    std::string nickName;
    std::string photo;
};
QUOX_RECORD(RobotConfig, id, nickName, photo)

// The Robot table (asset "Robot").
class RobotTbl : public TableClass<RobotConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Robot";
};

}  // namespace quox
