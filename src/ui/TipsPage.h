#pragma once
// The general one-button message screen ("ui_tipsView"): shows the first parameter as its
// text; both buttons close it. Its buttons wait out a feed advertisement (or, in audit
// mode, the same delay without one) before they can be pressed.
//
//   TipsPage::Show(ctx, TipsPage::Params{ctx.GetString("tipsView_full")});

#include <string>

#include "ui/UIBase.h"

namespace quox {

class Button;
class Text;
class UIManager;
struct GameContext;

class TipsPage : public UIBase {
public:
    static constexpr const char* UiName = "ui_tipsView";

    // What the screen is shown with.
    struct Params {
        std::string text;
    };
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, const Params& params);

    // Builds the panel, its text and its two buttons on the game's services (the audit
    // flag, the feed advertisement, the view manager the buttons close).
    explicit TipsPage(GameContext& ctx, std::string name = UiName);

    Button* SureBtn = nullptr;
    Button* CloseBtn = nullptr;
    Text* DesLabel = nullptr;

    // Shows parms[0] (a text) and guards the buttons.
    void OnEnter(const UIParams& parms) override;

protected:
    // Base creation step, then both buttons close the visible screen.
    void OnCreate() override;

private:
    void LockButtons();
    void UnlockButtons();

    GameContext& _ctx;
};

}  // namespace quox
