#pragma once
// The battle-level table: one row per wave, several rows per level id.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One wave of a battle level.
struct LevelConfig {
    int id = 0;
    int wave = 0;
    int type = 0;
    int num = 0;
    int level = 0;
    float redPocektPro = 0.0f;
};
QUOX_RECORD(LevelConfig, id, wave, type, num, level, redPocektPro)

// The Level table (asset "Level").
class LevelTbl : public TableClass<LevelConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Level";
};

}  // namespace quox
