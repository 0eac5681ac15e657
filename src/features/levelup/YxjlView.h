#pragma once
// The hero-level rewards screen ("ui_yxjl", opened in audit mode by the main screen's
// phone-lottery button): a bar of the top hero level made on the board, its marks spaced
// unevenly, and one row per hero level with a prize, the highest first, each claimed once
// the level is reached. No advertisement.
//
// Parameters: none. Show opens it.

#include <string>

#include "features/levelup/LevelPrizeView.h"
#include "features/levelup/YxjlItem.h"

namespace quox {

class Slider;

class YxjlView : public LevelPrizeView<YxjlItem> {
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

    // The rows rebuilt from the hero-level table and the player's claims, then the bar.
    void OnEnter(const UIParams& obj) override;

protected:
    // The bar.
    void BindValue() override;
};

}  // namespace quox
