#pragma once
// The new-player withdrawal table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One new-player withdrawal.
struct WithDrawNewPlayerConfig {
    int id = 0;
    int unlockLevel = 0;
    float amount = 0.0f;
    float randomRatioMin = 0.0f;
    float randomRatioMax = 0.0f;
    int withDrawCoin = 0;

    // A uniform draw between randomRatioMin and randomRatioMax, both included.
    float RandomResult() const;
};
QUOX_RECORD(WithDrawNewPlayerConfig, id, unlockLevel, amount, randomRatioMin, randomRatioMax,
            withDrawCoin)

// The WithDrawNewPlayer table (asset "WithDrawNewPlayer").
class WithDrawNewPlayerTbl : public TableClass<WithDrawNewPlayerConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WithDrawNewPlayer";

    using TableClass::GetConfig;
    // The first row whose id equals id; none otherwise.
    const WithDrawNewPlayerConfig* GetConfig(int id) const override;
};

}  // namespace quox
