#pragma once
// The phone-lottery notice table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One phone-lottery notice.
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
};

}  // namespace quox
