#pragma once
// What a hero of the battle lane is doing.

namespace quox {

enum class HeroState : int {
    Idle = 0,    // looking for a target
    Attack = 1,  // firing at its target
    Hide = 2,    // its board cell holds no hero
};

}  // namespace quox
