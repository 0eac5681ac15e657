#pragma once
// The level-up rewards screen ("ui_levelupreward", opened by the main screen's level-up
// button): the player level with its experience bar and one row per player level with a
// prize, the highest level first, each claimed once the level is reached. Claiming grants
// the row's experience too, which may raise the level. Outside audit mode two decorations
// promise money; the screen starts the banner advertisement.
//
// Parameters: none. Show opens it.

#include <string>

#include "features/levelup/LevelPrizeView.h"
#include "features/levelup/LevelUpRewardItem.h"

namespace quox {

class Slider;

class LevelUpRewardView : public LevelPrizeView<LevelUpRewardItem> {
public:
    static constexpr const char* UiName = "ui_levelupreward";
    // The prize rows of the layout (as many as the table holds prizes, the table check
    // says so); a table with fewer leaves the last rows hidden.
    static constexpr int ItemCount = LevelUpTbl::PrizeRows;

    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    explicit LevelUpRewardView(const GameContext& ctx, std::string name = UiName);

    Text* Level1 = nullptr;  // "Lv." and the level
    Text* Level2 = nullptr;  // the level in its badge
    Slider* Exp = nullptr;
    Text* Caption = nullptr;
    Node* Obj1 = nullptr;  // shown outside audit mode only
    Node* Obj2 = nullptr;

    // The rows rebuilt from the level table and the player's claims, the level and its bar,
    // the banner started.
    void OnEnter(const UIParams& obj) override;

protected:
    // The level and its bar.
    void BindValue() override;
};

}  // namespace quox
