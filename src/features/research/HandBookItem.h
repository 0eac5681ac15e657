#pragma once
// One hero level in the hero book: its picture (grey while the board has not reached it),
// its level, its attack and its critical chance.

#include <string>
#include <string_view>

#include "ui/UIItemBase.h"

namespace quox {

class Image;
class Text;
struct GameContext;
struct HeroConfig;
struct PlayerData;

class HandBookItem : public UIItemBase {
public:
    static constexpr Vec2 Size{620, 110};

    explicit HandBookItem(std::string name = "HandBookItem");

    Image* Head = nullptr;
    Text* Attack = nullptr;
    Text* Speed = nullptr;  // the critical chance
    Text* Lv = nullptr;

    // Shows hero for player; in audit mode no picture is grey.
    void BindValue(const GameContext& ctx, const HeroConfig& hero, const PlayerData& player);

    // The text key of the attack line for a hero's HurtInformation.
    static const char* AttackKey(std::string_view hurtInformation);
    // The text key of the critical line for a hero's CriticalStrike.
    static const char* CriticalKey(std::string_view criticalStrike);
};

}  // namespace quox
