#pragma once
// The seven-day goal withdrawal table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One seven-day goal withdrawal.
struct SevenGoalWithDrawItemConfig {
    int id = 0;
    int maxProgress = 0;
    float amount = 0.0f;
    float actualAmount = 0.0f;
};
QUOX_RECORD(SevenGoalWithDrawItemConfig, id, maxProgress, amount, actualAmount)

// The SevenGoalWithDrawItem table (asset "SevenGoalWithDrawItem").
class SevenGoalWithDrawItemTbl : public TableClass<SevenGoalWithDrawItemConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "SevenGoalWithDrawItem";

    // The first row with that id, or none.
    const SevenGoalWithDrawItemConfig* GetWithDrawItem(int id) const;
};

}  // namespace quox
