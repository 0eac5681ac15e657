#pragma once
// The main screen as the battle lane reaches it: the small red packet that flies from a
// killed enemy to the money counter, the jumping "+N" at the counter and the stage caption.
// The main screen sets itself in the context (and removes itself when it goes away).
// Without one, a kill's red packet lands at once (a logged line says so), so the lane pays
// the same.

#include <cstdint>
#include <functional>

#include "platform/Geometry.h"
#include "save/EGetMoneyType.h"

namespace quox {

class IBattleMainPage {
public:
    virtual ~IBattleMainPage() = default;

    // Flies one red packet from the world position start to the money counter and runs
    // onFinished (when given) once it lands; in audit mode it runs onFinished at once.
    virtual void GenerateFlyRed(Vec2 start, std::function<void()> onFinished) = 0;
    // Plays the "+add" jump at the money counter; with addMoney the amount is also granted
    // when the jump ends (the lane always passes false and grants the money itself).
    virtual void ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) = 0;
    // Redraws the stage caption from the player's current level.
    virtual void SetStageText() = 0;
    // Flies the large red packet that follows a money confirmation.
    virtual void ShowFlyRed() = 0;
};

}  // namespace quox
