#pragma once
// The research shop table: rows numbered 1, 2, 3 … in order.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One shop row.
struct ShopConfig {
    int TechID = 0;
    std::string Desc;
    std::string IconName;
    int PerNeedTime = 0;
    int AwardType = 0;
    float AwardCount = 0.0f;
    int LookAdvertising = 0;
    int WatchCount = 0;
    std::string ResourcesPicture;
};
QUOX_RECORD(ShopConfig, TechID, Desc, IconName, PerNeedTime, AwardType, AwardCount, LookAdvertising,
            WatchCount, ResourcesPicture)

// The Shop table (asset "Shop").
class ShopTbl : public TableClass<ShopConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Shop";

    using TableClass::GetConfig;
    // The first row whose TechID written in decimal equals id; none otherwise.
    const ShopConfig* GetConfig(std::string_view id) const override;
};

}  // namespace quox
