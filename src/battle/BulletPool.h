#pragma once
// The bullets of the lane: spent bullets are reused, the one latest in the list first; a
// bullet left spent for three minutes is destroyed at the next clean-up, once a minute.

#include <memory>
#include <vector>

#include "core/SingletonBehaviour.h"

namespace quox {

class Bullet;

class BulletPool : public SingletonBehaviour<BulletPool> {
public:
    static constexpr const char* TypeName = "BulletPool";

    BulletPool();
    ~BulletPool() override;

    // The bullet template; new bullets are copies of it under the pool.
    std::unique_ptr<Bullet> BulletObj;

    // The last spent bullet of the list, or a new copy of the template appended to it;
    // none (logged) without a template.
    Bullet* GenerateBullet();
    // Spends every bullet at once (each hides at its next frame).
    void StopAllBullet();
    // Every bullet made and not yet destroyed, oldest first.
    const std::vector<Bullet*>& Bullets() const { return _bullets; }
    // Seconds between two clean-ups.
    float CheckTime() const { return _checkTime; }

protected:
    // The clean-up timer.
    void Update(float dt) override;

private:
    std::vector<Bullet*> _bullets;
    float _checkTime = 60.0f;
    float _updateTime = 0;
};

}  // namespace quox
