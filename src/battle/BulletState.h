#pragma once
// The life cycle of one pooled bullet.

namespace quox {

enum class BulletState : int {
    Init = 0,     // made, never fired
    Fly = 1,      // homing in on its target
    Explode = 2,  // hit; the hit flash plays
    Over = 3,     // spent, free for reuse
};

}  // namespace quox
