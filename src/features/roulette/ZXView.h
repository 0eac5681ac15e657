#pragma once
// The card-pick roulette ("ui_zx", opened by the main screen's roulette button and once per
// run by the main screen itself): three cards are shuffled in four moves of 0.4 s, the
// middle one flips over to show the prize in a fifth, and the prize is handed out through its
// reward pop-up. It shares the draws left and the prize rules with the wheel.
//
// Parameters: none. Show opens it.

#include <memory>
#include <optional>
#include <string>

#include "features/roulette/RouletteDraw.h"
#include "platform/Geometry.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class Text;
struct GameContext;

class ZXView : public UIBase {
public:
    static constexpr const char* UiName = "ui_zx";
    // Length of each stage of the shuffle, seconds.
    static constexpr float StageSeconds = 0.4f;

    enum class PicStage : int { Move = 1, Left = 2, Right = 3, Back = 4, End = 5, Stop = 6 };

    // What the screen is opened with: nothing.
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The screen with its whole look, on the services of ctx.
    explicit ZXView(const GameContext& ctx, std::string name = UiName);

    Button* CloseBtn = nullptr;
    Button* GetBtn = nullptr;
    Text* LeaveCount = nullptr;
    Image* Pic1 = nullptr;
    Image* Pic2 = nullptr;
    Image* Pic3 = nullptr;
    Image* PicImage = nullptr;
    Image* BigMask = nullptr;

    // Idle, the cards at their home places, then bound.
    void OnEnter(const UIParams& obj) override;
    // The press on GetBtn.
    void StartPic();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;
    void Update(float dt) override;

private:
    // Where the cards stand after each stage of the shuffle, as multiples of the home
    // distances (p1, p2) added to their home places; after Back they are home again.
    struct CardOffsets {
        float pic1_p1, pic1_p2, pic2_p1, pic2_p2, pic3_p1, pic3_p2;
    };
    static CardOffsets OffsetsAfter(PicStage stage);
    void Bind();
    void PlaceCards(PicStage from, PicStage to, float progress);
    void GetValue();

    const GameContext& _ctx;
    RouletteDraw _draw;
    PicStage _stage = PicStage::Stop;
    std::optional<RouletteConfig> _randReward;
    Vec2 pos1, pos2, pos3;
    float p1 = 0;
    float p2 = 0;
    float _time = 0;
    Image* _prize = nullptr;  // the prize on the middle card, shown once it flipped
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
