#pragma once
// The roulette wheel ("ui_roulette"): eight prize slots on a wheel that speeds up, turns at
// least three times and slows down onto the drawn slot after five full turns; the prize is
// then handed out through its reward pop-up. It shares the draws left and the prize rules
// with the card-pick roulette ("ui_zx").
//
// Parameters: none. Show opens it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/roulette/RouletteDraw.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class Text;
struct GameContext;

// One prize label on the wheel.
class RouletteItem : public Node {
public:
    explicit RouletteItem(std::string name);

    Image* Icon = nullptr;
    Text* RewardName = nullptr;

    // The row's icon at its own size (boxes and audit money at 126 × 126) and its name.
    void BindValue(const RouletteConfig& row);
};

// The wheel's motion: it speeds up from the angle it stands at until it has passed
// index × 45 + 1080 degrees, then slows down until index × 45 + 1800, where it stops
// exactly (slot index at the pointer after five full turns).
class RouletteWheel {
public:
    enum class State : int { Stop = 0, Start = 1, End = 2 };
    static constexpr float ROUND = 360;
    static constexpr float SlotAngle = ROUND / 8;

    struct Tuning {
        float acceleration = 360;  // degrees per second squared
        float deceleration = 360;
        float maxSpeed = 720;  // degrees per second
        float minSpeed = 40;
    };

    // The angle where the speeding up ends, and the one the wheel stops at.
    static float EndAngle(int index) { return index * SlotAngle + 3 * ROUND; }
    static float StopAngle(int index) { return index * SlotAngle + 5 * ROUND; }

    // Starts a turn to slot index from angle (taken within one turn, so a wheel that stopped
    // at a slot turns again in full).
    void Start(int index, float angle);
    // One frame; true in the frame the wheel stops.
    bool Step(float dt, const Tuning& tuning);

    State state() const { return _state; }
    // The angle the wheel shows.
    float Angle() const { return _angle; }
    float Speed() const { return _speed; }

private:
    State _state = State::Stop;
    int _index = 0;
    float _speed = 0;
    float _angle = 0;
};

class RouletteView : public UIBase {
public:
    static constexpr const char* UiName = "ui_roulette";

    // What the screen is opened with: nothing.
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The screen with its whole look, on the services of ctx.
    explicit RouletteView(const GameContext& ctx, std::string name = UiName);

    Button* BackBtn = nullptr;
    Image* Table = nullptr;  // the wheel that turns
    Text* GoText = nullptr;
    Button* Go = nullptr;
    Text* LeaveCount = nullptr;
    float Acceleration = 360;
    float Deceleration = 360;
    float MaxSpeed = 720;
    float MinSpeed = 40;
    Image* BigMask = nullptr;
    std::vector<RouletteItem*> Items;

    // Copies the tuning and hides the mask.
    void Init() override;
    // Idle, the wheel at 0°, the slots bound to the table's rows, the banner ad shown.
    void OnEnter(const UIParams& obj) override;
    // The press on Go.
    void StartRoulette();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;
    void Update(float dt) override;

private:
    void Bind();
    void GetEndReward();

    const GameContext& _ctx;
    RouletteDraw _draw;
    RouletteWheel _wheel;
    RouletteWheel::Tuning _tuning;
    std::optional<RouletteConfig> _randReward;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
