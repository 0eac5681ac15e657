#pragma once
// The withdrawal table: one row per withdrawal tier, in the order the tiers must be used.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <string>
#include <string_view>

namespace quox {

// One withdrawal tier: its amount in yuan, its ad-coin price per use and how often it may be
// used (0 never, -1 exactly once, N up to N times). The rule that reads them is WithDrawRule.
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

    // The first row in table order with that id, or none.
    const WithDrawConfig* GetDrawItemById(int id) const;
    // That row's maxCount, or 0 when no row has the id.
    int GetMaxCountById(int id) const;
};

}  // namespace quox
