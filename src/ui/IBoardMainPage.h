#pragma once
// The main screen as the board reaches it: the small red packet that flies from a board
// position to the money counter after a merge, and the jumping "+N" at the counter. The
// main screen sets itself in the context (and removes itself when it goes away).
// Without one, a fly-in lands at once and no "+N" is shown, so the board pays the same.

#include <cstdint>
#include <functional>

#include "platform/Geometry.h"
#include "save/EGetMoneyType.h"

namespace quox {

class IBoardMainPage {
public:
    virtual ~IBoardMainPage() = default;

    // Flies one red packet from the world position start to the money counter and runs
    // onFinished (when given) once it lands; in audit mode it runs onFinished at once.
    virtual void GenerateFlyRed(Vec2 start, std::function<void()> onFinished) = 0;
    // Plays the "+add" jump at the money counter; with addMoney the amount is also granted
    // when the jump ends (the board always passes false and grants the money itself).
    virtual void ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) = 0;
};

}  // namespace quox
