#pragma once
// The hero book ("ui_handbook", opened by the main screen's book button): every hero level
// of the hero table, the player's way towards the highest level, and yesterday's income of
// one building of the bonus pool with a button to the bonus screen. Audit mode shows the
// list alone, on a shorter panel.

#include <string>

#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class ScrollList;
class Slider;
class Text;
struct GameContext;
struct PlayerData;

class HandBookView : public UIBase {
public:
    static constexpr const char* UiName = "ui_handbook";
    // The panel's height and place, and in audit mode.
    static constexpr Vec2 BgSize{680, 1220};
    static constexpr float AuditBgHeight = 880;
    static constexpr float AuditBgY = 140;

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit HandBookView(GameContext& ctx, std::string name = UiName);

    Image* BgRect = nullptr;
    Button* BonusBtn = nullptr;
    Button* CloseBtn = nullptr;
    Node* Grid = nullptr;  // the rows' parent
    Image* CircleBg = nullptr;
    Image* CircleMonster = nullptr;  // the top hero reached
    quox::ScrollList* ScrollList = nullptr;
    quox::Slider* Slider = nullptr;
    Text* ProgressRate = nullptr;  // on the slider
    Text* Desc = nullptr;
    Text* EveryDayMoney = nullptr;
    Text* Title = nullptr;
    Node* EveryDayObj = nullptr;

    // Makes one row per hero level afresh and shows the progress and the bonus income.
    void OnEnter(const UIParams& obj) override;

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    // Sizes the panel and the list for audit mode or not.
    void Layout(bool audit);

    GameContext& _ctx;
    PlayerData* _player = nullptr;
};

}  // namespace quox
