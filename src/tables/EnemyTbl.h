#pragma once
// The enemy table: one row per enemy kind.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One enemy kind.
struct EnemyConfig {
    int type = 0;
    std::string ImageName;
    float baseHealth = 0.0f;
    float moveSpeed = 0.0f;
    int64_t healthRadio = 0;
    int isBoss = 0;
};
QUOX_RECORD(EnemyConfig, type, ImageName, baseHealth, moveSpeed, healthRadio, isBoss)

// The Enemy table (asset "Enemy").
class EnemyTbl : public TableClass<EnemyConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Enemy";
};

}  // namespace quox
