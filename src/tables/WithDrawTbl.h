#pragma once
// The withdrawal table: one row per withdrawal amount.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One withdrawal amount.
struct WithDrawConfig {
    int id = 0;
    float amount = 0.0f;
    std::string costAdCoin;
    int maxCount = 0;
};
QUOX_RECORD(WithDrawConfig, id, amount, costAdCoin, maxCount)

// The WithDraw table (asset "WithDraw").
class WithDrawTbl : public TableClass<WithDrawConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WithDraw";
};

}  // namespace quox
