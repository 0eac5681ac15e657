#pragma once
// The settings table: one key/value text per setting (read through Config).

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One setting.
struct ConfigConfig {
    std::string key;
    std::string value;
    std::string desc;
};
QUOX_RECORD(ConfigConfig, key, value, desc)

// The Config table (asset "Config").
class ConfigTbl : public TableClass<ConfigConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Config";

    using TableClass::GetConfig;
    // The first setting whose key equals id (ordinal); none otherwise.
    const ConfigConfig* GetConfig(std::string_view id) const override;
};

}  // namespace quox
