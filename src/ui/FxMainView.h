#pragma once
// A cloud drifting across the background from Left to Right; back at Left it waits two to
// four seconds before it drifts again.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

class FxMainView : public Node {
public:
    // Builds the cloud and its two end points across the reference width at height y.
    explicit FxMainView(std::string name = "FxMainView", float y = 0);
    // A copy rebinds the cloud and the end points to its own children.
    FxMainView(const FxMainView& other, CloneTag tag);

    // The cloud.
    Node* FX_Cloud = nullptr;
    // Where the cloud sets off and where it goes back to the start.
    Node* Left = nullptr;
    Node* Right = nullptr;

    // True while the cloud waits at Left.
    bool Waiting() const { return _wait; }
    // Seconds the current wait lasts.
    float WaitingTime() const { return _waitingTime; }

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;
    void OnCreate() override;
    void OnStart() override;
    void Update(float dt) override;

private:
    float _cloudSpeed = 100;
    float _waitingTime = 0;
    float _needWait = 0;
    bool _wait = false;
};

}  // namespace quox
