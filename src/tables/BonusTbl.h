#pragma once
// The bonus-pool table: one row per day of the pool, row n for day n.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One day of the bonus pool.
struct BonusConfig {
    int day = 0;
    float dailyEachOneBonus = 0.0f;
    int baseBonusPeopleCount = 0;
    int newlyAddBonusPeopleCount = 0;
    float todayAdIncome = 0.0f;
    float totalAdIncome = 0.0f;
};
QUOX_RECORD(BonusConfig, day, dailyEachOneBonus, baseBonusPeopleCount, newlyAddBonusPeopleCount,
            todayAdIncome, totalAdIncome)

// The Bonus table (asset "Bonus").
class BonusTbl : public TableClass<BonusConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Bonus";

    // The row at position day (1-based), or none outside 1 … row count.
    const BonusConfig* GetBonusConfig(int day) const;
    // The row of day; past the last row the last row stands for every later day. None for
    // day < 1 or an empty table.
    const BonusConfig* RowForDay(int day) const;
};

}  // namespace quox
