#pragma once
// The large red packet: it sets off slowly from Start, then flies to End in about a second
// and calls its callback there; 1.6 s after its start it is done.

#include <functional>
#include <memory>
#include <string>

#include "ui/FlyingPacket.h"

namespace quox {

class FlyBigRed : public FlyingPacket {
public:
    // Seconds from the start until the animation is over.
    static constexpr float PlayTime = 1.6f;
    // Seconds of the slow start.
    static constexpr float SlowStartTime = 0.4f;

    explicit FlyBigRed(std::string name = "flyBigRed");
    // A copy does not take over a flight in progress (Start and End are not copied).
    FlyBigRed(const FlyBigRed& other, CloneTag tag);

    // Where the packet sets off and where it lands (elements of the layout).
    Node* Start = nullptr;
    Node* End = nullptr;

    // Places the packet at Start and flies it to End; onFinished (may be empty) runs once
    // on arrival.
    void Init(std::function<void()> onFinished);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void Fly(float dt) override;
    void Animate() override;

private:
    float _waitTime = 0;
};

}  // namespace quox
