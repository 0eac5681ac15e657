#pragma once
// The box pop-up ("ui_getBox"): boxes for free or for a reward video. A take places the
// boxes on the board (those that find no free cell wait in the board's queue), closes the
// pop-up, confirms with "ui_reward" and runs the opener's callback. No ad guard.
//
// Parameters: [0] bool free, [1] int boxes, [2] optional callback run after the grant.
// Show opens it with these parameters from a Params.

#include <memory>
#include <string>

#include "ui/UIBase.h"

namespace quox {

struct GameContext;
class Button;
class Text;

class GetBoxView : public UIBase {
public:
    static constexpr const char* UiName = "ui_getBox";

    // What the pop-up is opened with.
    struct Params {
        bool free = false;  // free, or by reward video
        int boxes = 0;
        UIAction onGet;     // after the grant
    };
    // Opens the pop-up (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The pop-up with its whole look, on the services of ctx.
    explicit GetBoxView(const GameContext& ctx, std::string name = UiName);

    Text* Count = nullptr;
    Button* FreeGetBtn = nullptr;
    Button* AdGetBtn = nullptr;
    Button* CloseBtn = nullptr;

    // Reads the parameters and shows the button of the way offered.
    void OnEnter(const UIParams& obj) override;
    // The free take.
    void ClickFreeGet();
    // The take by video.
    void ClickAdGet();
    // Closes only.
    void ClickClose();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    const GameContext& _ctx;
    bool _isFree = false;
    int _count = 0;
    UIAction _action;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
