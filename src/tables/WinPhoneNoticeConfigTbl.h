#pragma once
// The phone-lottery notice table: the winners' lines that run along the lottery's notice bar,
// each drawn by its prob and told of one of the robots of the robot table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

class WinPhoneRobotConfigTbl;

// One phone-lottery notice; desc names the winner "玩家".
struct WinPhoneNoticeConfigConfig {
    int id = 0;
    std::string desc;
    int prob = 0;
};
QUOX_RECORD(WinPhoneNoticeConfigConfig, id, desc, prob)

// The WinPhoneNoticeConfig table (asset "WinPhoneNoticeConfig").
class WinPhoneNoticeConfigTbl : public TableClass<WinPhoneNoticeConfigConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WinPhoneNoticeConfig";
    // The word of desc that the winner's name replaces.
    static constexpr std::string_view Winner = "玩家";

    // One notice drawn with the chance prob / (sum of prob); none when no row has a
    // positive prob.
    std::optional<WinPhoneNoticeConfigConfig> GetNoticeConfigByPro() const;
    // count notice lines, each a drawn notice whose first "玩家" is replaced by the nickname
    // (at most 7 characters) of a robot drawn from robots; empty without notices or robots.
    std::vector<std::string> GetWinPhoneNotices(const WinPhoneRobotConfigTbl& robots,
                                                int count) const;
};

}  // namespace quox
