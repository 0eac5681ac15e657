#pragma once
// The piggy-bank screen ("ui_pig", opened from the bonus pool): the player feeds the pig with
// ad coins and it climbs the levels of the PigLevel table. The last row of the table only
// marks the top: the pig stops one level below it, where a feed that would fill the bar
// takes half its cost and adds nothing.
//
// Parameters: none.

#include <memory>
#include <string>

#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class PigLevelTbl;
class Slider;
class Text;
struct GameContext;
struct PigLevelConfig;
struct PlayerData;

class PigView : public UIBase {
public:
    static constexpr const char* UiName = "ui_pig";

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit PigView(GameContext& ctx, std::string name = UiName);

    quox::Button* FeedBtn = nullptr;
    quox::Button* CloseBtn = nullptr;
    Text* DescGetMoney = nullptr;  // yesterday's share of the bonus pool
    Text* Lv = nullptr;
    quox::Slider* Slider = nullptr;  // the level's bar
    Text* DescCost = nullptr;        // the player's ad coins / the price of one feed
    Image* PigImage = nullptr;
    Image* FillObj = nullptr;  // the bar's fill, shown while it is above 0

    // Takes the table and the player record, binds, shows the banner advertisement.
    void OnEnter(const UIParams& obj) override;
    // Settles a full bar, then shows level, picture, bar, ad coins and the pool's share.
    void BindValue();
    // Adds exp ad coins of progress, climbing the levels (never past the one below the top);
    // first settles a bar that is already full. In memory only.
    void GetExp(int exp);
    // The feed button: the price of the current level in ad coins for as much progress.
    void ClickFeedBtn();
    // The close button.
    void ClickClose();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    // The table's top level T (the last row's level), 0 without rows.
    int TopLevel() const;
    // The row of the current level, or none when the level has no row.
    const PigLevelConfig* CurrentRow() const;

    GameContext& _ctx;
    PlayerData* _player = nullptr;
    std::shared_ptr<const PigLevelTbl> _tbl;
};

}  // namespace quox
