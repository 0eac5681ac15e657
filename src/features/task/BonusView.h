#pragma once
// The bonus-pool screen ("ui_bonus"): yesterday's pool income and income per building, the
// pool's building counters, today's recent joiners (newest first), the player's piggy-bank
// progress with the feed button, and the detail panel. A robot that joins while the screen
// shows appears at once.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "features/task/Captions.h"
#include "ui/UIBase.h"

namespace quox {

class BonusViewItem;
class Button;
class Image;
class Slider;
class Text;
struct BonusData;
struct GameContext;
struct PlayerData;

class BonusView : public UIBase {
public:
    static constexpr const char* UiName = "ui_bonus";
    // The texts of the detail panel, in order.
    static constexpr std::array<const char*, 7> DetailKeys = {
        "bouns_detail_title",         "bouns_detail_notice1_title", "bouns_detail_notice1_desc",
        "bouns_detail_notice2_title", "bouns_detail_notice2_desc",  "bouns_detail_notice3_title",
        "bouns_detail_notice3_desc"};

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit BonusView(GameContext& ctx, std::string name = UiName);

    Button* CloseButton = nullptr;
    Button* FeedButton = nullptr;
    Button* BonusDetailBtn = nullptr;
    Button* BonusDetailCloseBtn = nullptr;
    Text* Title = nullptr;
    Text* LastIncome = nullptr;
    Text* LastIncomeAverage = nullptr;
    Text* BuildingNum = nullptr;     // the pool's buildings
    Text* TodayAddNum = nullptr;     // added today
    Text* TodayCanAddNum = nullptr;  // may still be added today
    Node* Grid = nullptr;            // the joiner rows
    BonusViewItem* TodayCanBonusPlayer = nullptr;
    std::vector<BonusViewItem*> DetailItems;
    Node* BonusDetailObj = nullptr;
    std::array<Text*, 7> BonusDetailTexts{};
    quox::Slider* Slider = nullptr;
    Text* SliderLv = nullptr;

    // Rows cleared, detail panel hidden, bound, banner ad shown.
    void OnEnter(const UIParams& obj) override;
    // Opens the piggy-bank screen.
    void OnClickFeed();
    void OnClickBonusDetailBtn();
    void OnClickBonusDetailCloseBtn();

protected:
    void OnCreate() override;
    // Binds again when the pool changed (a robot joined, a day was run).
    void Update(float dt) override;

private:
    void Bind();
    void ClearRows();
    // What the display shows of the pool, to see a change.
    static std::array<int, 4> Shown(const BonusData& bonus);

    GameContext& _ctx;
    Captions _captions;
    PlayerData* _player = nullptr;
    std::array<int, 4> _shown{};
};

}  // namespace quox
