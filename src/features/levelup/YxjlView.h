#pragma once
// The hero-level rewards screen ("ui_yxjl", opened in audit mode by the main screen's
// phone-lottery button): a bar of the top hero level made on the board, its marks spaced
// unevenly, and one row per hero level with a prize, the highest first, each claimed once
// the level is reached. No advertisement.
//
// Parameters: none. Show opens it.

#include <string>
#include <vector>

#include "features/levelup/YxjlItem.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class ScrollList;
class Slider;
struct GameContext;

class YxjlView : public UIBase {
public:
    static constexpr const char* UiName = "ui_yxjl";
    // The prize rows of the layout (as many as the table holds prizes, the table check
    // says so); a table with fewer leaves the last rows hidden.
    static constexpr int ItemCount = LevelRewardTbl::PrizeRows;

    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The bar's value for the top hero level L: L / 100 up to 10, L / 50 up to 20, L / 58 up
    // to 40, then (L − 40) / 40 / 0.3 + 0.7 (above 1 from 44 on; the bar shows at most 1).
    static float SliderValue(int L);

    explicit YxjlView(const GameContext& ctx, std::string name = UiName);

    Slider* Exp = nullptr;
    Button* CloseBtn = nullptr;
    std::vector<YxjlItem*> Items;
    ScrollList* List = nullptr;

    // The rows rebuilt from the hero-level table and the player's claims, the list scrolled
    // to the lowest prize that can be claimed (or the next one to reach), then the bar.
    void OnEnter(const UIParams& obj) override;
    // After an item's press: the bar again.
    void RewardFinish();
    void ClickClose();

protected:
    void OnCreate() override;

private:
    void BindValue();

    const GameContext& _ctx;
};

}  // namespace quox
