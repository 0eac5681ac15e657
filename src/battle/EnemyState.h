#pragma once
// The life cycle of one enemy of the battle lane.

namespace quox {

enum class EnemyState : int {
    Born = 0,    // just placed; walks from its next frame on
    Move = 1,    // walking; the only state heroes aim at
    Dead = 2,    // health reached 0; hidden once its death is handled
    Arrive = 3,  // reached the end of the lane
    Reset = 4,   // free in its pool, hidden
};

}  // namespace quox
