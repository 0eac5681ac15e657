/*
 * Builds a cloud between two invisible end nodes and moves it from Left to Right in world
 * coordinates. Update is in one of two modes, chosen by _wait: drifting by _cloudSpeed, or
 * counting _needWait up to _waitingTime. Reaching Right puts the cloud back at Left and starts the
 * wait.
 */
#include "ui/FxMainView.h"

#include <cmath>
#include <utility>

#include "core/Utils.h"
#include "platform/Image.h"

namespace quox {

FxMainView::FxMainView(std::string name, float y) : Node(std::move(name)) {
    size = {720, 160};
    position = {0, y};
    // The cloud sets off and ends beyond the game's width: it must not show in the bars
    // beside the game on a wider window.
    clipChildren = true;
    Left = &Add<Node>("Left");
    // The cloud's half width is 90, so at 470 its inner edge is at 380, outside the half width of
    // 360, and it is fully clipped at both ends.
    Left->position = {-470, 0};
    Right = &Add<Node>("Right");
    Right->position = {470, 0};
    auto& cloud = Add<Node>("FX_Cloud");
    cloud.size = {180, 70};
    // A blocky cloud: three stacked bands of translucent white.
    const struct {
        Vec2 at;
        Vec2 size;
    } bands[] = {{{0, -14}, {180, 26}}, {{-8, 8}, {132, 22}}, {{10, 26}, {72, 18}}};
    int i = 0;
    for (const auto& band : bands) {
        auto& part = cloud.Add<Image>("Puff" + std::to_string(i++));
        part.position = band.at;
        part.size = band.size;
        part.color = {255, 255, 255, 48};
    }
    FX_Cloud = &cloud;
}

// The three node pointers stay null here; OnCloned fills them in.
FxMainView::FxMainView(const FxMainView& other, CloneTag tag)
    : Node(other, tag), _cloudSpeed(other._cloudSpeed) {}

std::unique_ptr<Node> FxMainView::CloneSelf() const {
    return std::make_unique<FxMainView>(*this, CloneTag{});
}

void FxMainView::OnCloned() {
    // Looked up by name, so these strings must match the names given in the constructor; a child
    // that is not found makes Update do nothing.
    FX_Cloud = FindChild("FX_Cloud");
    Left = FindChild("Left");
    Right = FindChild("Right");
}

void FxMainView::OnCreate() {
    _wait = false;
}

void FxMainView::OnStart() {
    if (FX_Cloud != nullptr && Left != nullptr) {
        FX_Cloud->SetWorldPosition(Left->WorldPosition());
    }
}

void FxMainView::Update(float dt) {
    if (FX_Cloud == nullptr || Left == nullptr || Right == nullptr) {
        return;
    }
    if (_wait) {
        _needWait += dt;
        if (_needWait >= _waitingTime) {
            _wait = false;
        }
        // The frame that ends the wait does not move the cloud; drifting resumes with the next
        // one.
        return;
    }
    const float step = _cloudSpeed * dt;
    const Vec2 at = FX_Cloud->WorldPosition();
    // The cloud moves on only when the gap is at least one step, so even a long frame cannot carry
    // it past Right. At speed 100 and 0.02 s it turns back within 2 units.
    if (std::abs(Right->WorldPosition().x - at.x) < step) {
        FX_Cloud->SetWorldPosition(Left->WorldPosition());
        _waitingTime = static_cast<float>(Utils::RandomRange(2, 4));
        // Reset as a wait begins, since the previous wait left its full count here.
        _needWait = 0;
        _wait = true;
        return;
    }
    FX_Cloud->SetWorldPosition({at.x + step, at.y});
}

}  // namespace quox
