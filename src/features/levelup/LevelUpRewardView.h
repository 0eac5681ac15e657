#pragma once
// The level-up rewards screen ("ui_levelupreward", opened by the main screen's level-up
// button): the player level with its experience bar and one row per player level with a
// prize, the highest level first, each claimed once the level is reached. Claiming grants
// the row's experience too, which may raise the level. Outside audit mode two decorations
// promise money; the screen starts the banner advertisement.
//
// Parameters: none. Show opens it.

#include <string>
#include <vector>

#include "features/levelup/LevelUpRewardItem.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class ScrollList;
class Slider;
class Text;
struct GameContext;

class LevelUpRewardView : public UIBase {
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
    std::vector<LevelUpRewardItem*> Items;
    Button* CloseBtn = nullptr;
    Text* Caption = nullptr;
    Node* Obj1 = nullptr;  // shown outside audit mode only
    Node* Obj2 = nullptr;
    ScrollList* List = nullptr;

    // The rows rebuilt from the level table and the player's claims, the list scrolled to
    // the lowest prize that can be claimed (or the next one to reach), the banner started.
    void OnEnter(const UIParams& obj) override;
    // After an item's press: the level and its bar again.
    void RewardFinish();
    void ClickClose();

protected:
    void OnCreate() override;

private:
    void BindValue();

    const GameContext& _ctx;
};

}  // namespace quox
