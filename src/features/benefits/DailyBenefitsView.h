#pragma once
// The daily-benefits screen ("ui_withDrawVideo"): an energy button that hands out one energy
// at a time from the day's allowance, with a cool-down between grants and now and then an
// advertisement (full-screen and interstitial in turn); a watch button whose withdrawal
// videos add a random share to the bar of every row; and one row per withdrawal-video row of
// the table, paid out through the game server once its bar is full.
//
// Parameters: none. The rows are made on the first showing, 0.1 s after the screen enters
// (the feed advertisement hides the close button meanwhile), and bound again on every later
// one.

#include <memory>
#include <string>
#include <vector>

#include "ui/UIBase.h"

namespace quox {

class Button;
class DailyBenefitsItem;
class ScrollList;
struct GameContext;
struct PlayerData;

class DailyBenefitsView : public UIBase {
public:
    static constexpr const char* UiName = "ui_withDrawVideo";
    // The delay between entering and binding the rows.
    static constexpr float SetIndexDelay = 0.1f;

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit DailyBenefitsView(GameContext& ctx, std::string name = UiName);

    quox::Button* achieveTiliBtn = nullptr;  // takes one energy
    quox::Button* watchAdsBtn = nullptr;     // watches a withdrawal video
    quox::Button* closeBtn = nullptr;
    Node* Grid = nullptr;                  // receives the rows
    DailyBenefitsItem* ItemObj = nullptr;  // the row template (hidden)
    ScrollList* Scroll = nullptr;          // the scroll area of the rows
    // Seconds of cool-down after each energy grant (setting "EnergyDailyFLAchieveBtnCD").
    int DailyFLAchieveEnergyBtnCD = 30;

    // Shows the feed advertisement and binds the rows after SetIndexDelay.
    void OnEnter(const UIParams& obj) override;
    // Scrolling back on, then InitializePageData.
    void SetIndex();
    // The energy button's look, then the rows: made with their progress entries (new entries
    // for rows shown the first time) and saved on the first showing, bound again later.
    void InitializePageData();
    // The energy button: a toast during the cool-down, nothing without grants left, else one
    // energy, the cool-down, and maybe an advertisement.
    void achieveTiliBtnClickAction();
    // One energy from today's allowance (no cap against the energy maximum), saved, toasted.
    void AddEnergy();
    // The watch button: a withdrawal video, then the tip and a random share on every row.
    void watchAdsBtnClickAction();
    void closeBtnClickAction();

    // The rows, in table order.
    const std::vector<DailyBenefitsItem*>& Items() const { return _itemList; }

protected:
    // Base creation step, then the three buttons are wired and the cool-down is read.
    void OnCreate() override;

private:
    // After a watched withdrawal video: the tip, the progress of every row, saved.
    void OnWatched();

    GameContext& _ctx;
    std::vector<DailyBenefitsItem*> _itemList;
    PlayerData* _player = nullptr;
    bool _playFull = true;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
