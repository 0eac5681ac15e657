#pragma once
// An effect band of the lane (boss coming, victory, defeat): each time it is shown it pops
// in, pulses for a moment and then stays faint until it is hidden.

#include <memory>
#include <string>

#include "platform/Image.h"

namespace quox {

class LaneFx : public Image {
public:
    explicit LaneFx(std::string name = "LaneFx");
    LaneFx(const LaneFx& other, CloneTag tag);

    // Alpha at the top of a pulse.
    float peakAlpha = 180;
    // Alpha once the pulsing is over.
    float restAlpha = 50;
    // Seconds of pulsing after each show.
    float pulseSeconds = 1.5f;
    // Pulses per second.
    float pulseRate = 2;

    // Seconds since it was last shown.
    float ShownTime() const { return _time; }

protected:
    // Starts the pop-in and the pulsing.
    void OnEnable() override;
    // Moves alpha and size along the pulse.
    void Update(float dt) override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    void Apply();

    float _time = 0;
};

}  // namespace quox
