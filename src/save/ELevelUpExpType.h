#pragma once
// The source of experience; each has the setting "LevelUpExp_" + its number.

namespace quox {

enum class ELevelUpExpType : int {
    PlayAd = 1,
    Task = 2,
    Merge = 3,
    MaxLevel = 4,
    GetMoney = 5,
    Roulette = 6,
    Sign = 7,
};

}  // namespace quox
