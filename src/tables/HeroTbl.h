#pragma once
// The hero table: one row per hero level, 1 to 72 in order.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One hero level.
struct HeroConfig {
    int Level = 0;
    std::string Name;
    std::string ImageName;
    std::string HurtInformation;
    std::string CriticalStrike;
    int64_t Attack = 0;
    float AttackSpeed = 0.0f;
    int Critical = 0;
    std::string BulletType;
    float BulletSpeed = 0.0f;
    std::string AttackVoice;
    int BuyFSAdRate = 0;
    int MergeFSAdPro = 0;
    int MergeRedPocketPro = 0;
    int LittleRedPocketPro = 0;
    int MergeRedPocketMin = 0;
    int MergeRedPocketMax = 0;
    int BuyLevelMin = 0;
    int BuyLevelMax = 0;
    int MergeFlyRedPocketMin = 0;
    int MergeFlyRedPocketMax = 0;
};
QUOX_RECORD(HeroConfig, Level, Name, ImageName, HurtInformation, CriticalStrike, Attack,
            AttackSpeed, Critical, BulletType, BulletSpeed, AttackVoice, BuyFSAdRate, MergeFSAdPro,
            MergeRedPocketPro, LittleRedPocketPro, MergeRedPocketMin, MergeRedPocketMax,
            BuyLevelMin, BuyLevelMax, MergeFlyRedPocketMin, MergeFlyRedPocketMax)

// The Hero table (asset "Hero").
class HeroTbl : public TableClass<HeroConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Hero";

    using TableClass::GetConfig;
    // The first row whose Level equals level; none otherwise.
    const HeroConfig* GetConfig(int id) const override;
};

}  // namespace quox
