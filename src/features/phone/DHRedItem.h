#pragma once
// One chip-progress row of the phone lottery: the kind's progress icon, its label, the chips
// against the PrizeChips a prize needs and a bar filled by that share.

#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Image;
class Text;
struct GameContext;
struct WinPhoneKind;

class DHRedItem : public UIItemBase {
public:
    static constexpr float Width = 300;
    static constexpr float Height = 64;

    explicit DHRedItem(std::string name);

    Image* Icon = nullptr;
    Text* Name = nullptr;
    Text* Count = nullptr;
    Image* Progress = nullptr;  // the bar's fill

    // Shows kind with chips collected: "chips/100" and the bar at chips ÷ 100.
    void BindValue(const GameContext& ctx, const WinPhoneKind& kind, int chips);
};

}  // namespace quox
