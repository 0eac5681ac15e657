#pragma once
// The withdrawal table: one row per withdrawal tier, in the order the tiers must be used.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quox {

// One withdrawal tier: its amount in yuan, its ad-coin price per use and how often it may be
// used (0 never, -1 exactly once, N up to N times).
struct WithDrawConfig {
    int id = 0;
    float amount = 0.0f;
    std::string costAdCoin;
    int maxCount = 0;

    // The ad-coin price of the next use, given the player's uses of this tier so far (none
    // when the player has no entry for it). A one-time tier reads the whole text; a limited
    // tier takes the price at the index of the uses so far, the last price once the list is
    // used up. An unreadable price is 0 (logged).
    int GetCostAdCoin(std::optional<int> uses) const;
    // The 1-based ordinal of the next use: 1 for a one-time tier or without an entry, else
    // uses + 1.
    int GetWithDrawTimes(std::optional<int> uses) const;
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
