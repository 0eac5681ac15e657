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
};

}  // namespace quox
