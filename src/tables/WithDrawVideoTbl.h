#pragma once
// The video withdrawal table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One video withdrawal.
struct WithDrawVideoConfig {
    int id = 0;
    float amount = 0.0f;
    float randomRatioMin = 0.0f;
    float randomRatioMax = 0.0f;
    int number = 0;

    // The progress one withdrawal video adds: uniform between randomRatioMin and
    // randomRatioMax, both included.
    float RandomResult() const;
};
QUOX_RECORD(WithDrawVideoConfig, id, amount, randomRatioMin, randomRatioMax, number)

// The WithDrawVideo table (asset "WithDrawVideo").
class WithDrawVideoTbl : public TableClass<WithDrawVideoConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WithDrawVideo";
};

}  // namespace quox
