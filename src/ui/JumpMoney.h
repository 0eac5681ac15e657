#pragma once
// The "+N" at the money counter: a small red packet and the amount jump up and fade out.
// With addMoney the amount is granted when the jump ends (or when the next jump starts).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Node.h"
#include "save/EGetMoneyType.h"

namespace quox {

class Image;
struct GameContext;
class Text;

class JumpMoney : public Node {
public:
    // The jump's animation state and its length in seconds.
    static constexpr const char* JumpState = "fx_ui_ty_9p";
    static constexpr float JumpLength = 1.0f;

    // Builds the hidden widget: the animated part with the picture and the amount.
    // ctx gives the audit flag, the sprites, the texts and the player record the amount
    // goes to (borrowed; it outlives the scene).
    explicit JumpMoney(GameContext& ctx, std::string name = "JumpMoney");

    // The part the animation moves.
    Node* JumpAnimator = nullptr;
    // The amount text.
    Text* AddValue = nullptr;
    // The red packet picture (a flower in audit mode).
    Image* Pic = nullptr;

    // Shows "+add" and plays the jump from its start. A jump still playing is ended first
    // (its amount granted when it had addMoney).
    void Init(int64_t add, EGetMoneyType type, bool addMoney);
    // True while a jump plays.
    bool Playing() const { return _playing; }
    // The animation's normalised time: 0 at its start, 1 at its end.
    float NormalizedTime() const { return _stateTime / JumpLength; }

protected:
    void Update(float dt) override;
    // A jump cut short by the end of the scene still grants its amount.
    void OnDestroy() override;

private:
    // Grants the amount of the current jump when it carries one (once).
    void Grant();
    // Places the animated part for the animation time.
    void Pose();

    GameContext& _ctx;
    Text* _shadow = nullptr;
    bool _isSet = false;
    bool _playing = false;
    float _stateTime = 0;
    int64_t _add = 0;
    EGetMoneyType _type = EGetMoneyType::Merge;
    bool _addMoney = false;
};

}  // namespace quox
