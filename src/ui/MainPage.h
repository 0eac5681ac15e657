#pragma once
// The head-up display of the game scene: money, player level and experience, energy gauge,
// battle stage caption, the feature buttons with their red points, and the reward
// animations (red packets flying to the money counter, the "+N" jump, the large red packet,
// the flying reward). Screens open above it; it opens the sign-in or the roulette by itself
// once per run when they are due.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "platform/Listeners.h"
#include "save/EGetMoneyType.h"
#include "tables/OnlineRewardTbl.h"
#include "ui/IBattleMainPage.h"
#include "ui/IBoardMainPage.h"
#include "ui/UIBase.h"
#include "ui/UIParams.h"

namespace quox {

class Button;
class FlyBigRed;
class FlyRed;
class FlyReward;
class Image;
class JumpMoney;
class IUiHostBridge;
class Slider;
class Text;
struct GameContext;
struct MoneyPopup;
struct PlayerData;

class MainPage : public SingletonBehaviour<MainPage, UIBase>,
                 public IBoardMainPage,
                 public IBattleMainPage {
public:
    static constexpr const char* TypeName = "MainPage";
    // Seconds between two refreshes of the energy caption and of the red points.
    static constexpr float EnergyRefreshTime = 0.6f;
    static constexpr float RedPointRefreshTime = 0.1f;
    // How far the energy gauge's fill sinks when the energy is empty.
    static constexpr float WaterDepth = 100;
    // Vertical distance between two side buttons (the audit layout moves by it).
    static constexpr float ButtonSpacing = 111;
    // The size of a feature button's icon sprite.
    static constexpr Vec2 IconSize{78, 78};

    // The answers of the feature records that the red points read and that live outside
    // the player record's rules. Each feature may install its own; the defaults follow the
    // features' rules. (The sign-in, the roulette, the level-up prizes and the online-time
    // reward are read from their records themselves.)
    struct FeatureQueries {
        // The phone lottery's badge (WinPhoneData.HasRedPoint()).
        std::function<bool(const PlayerData&)> winPhoneRedPoint;
    };
    // The queries in force.
    static const FeatureQueries& Queries();
    // Replaces the queries that are set in queries (empty members keep the current ones).
    static void SetQueries(FeatureQueries queries);
    // Back to the default queries.
    static void ResetQueries();

    // A feature button and the screen it opens (the audit game's own screen where it has
    // one): the one table of the feature screens the main screen opens by name.
    struct FeatureButton {
        std::string_view button;
        std::string_view screen;
        std::string_view auditScreen;
    };
    static const std::vector<FeatureButton>& FeatureButtons();
    // The screen the feature button of that node name opens now (none for another name).
    static std::string FeatureScreen(std::string_view button, bool inAudit);

    // Builds the whole layout at 720 × 1280 (see MainPageLayout.cpp) on the game's services
    // (borrowed; they outlive the scene). While it lives it is the board's and the battle's
    // main screen (ctx.boardPage, ctx.battlePage).
    explicit MainPage(GameContext& ctx);
    ~MainPage() override;

    // --- texts
    Text* BossNum = nullptr;
    Text* Level = nullptr;
    Text* Money = nullptr;
    Text* RMB = nullptr;
    Text* Stage = nullptr;
    Text* LeaveTime = nullptr;
    Text* LeaveCount = nullptr;
    // --- buttons
    Button* WithdrawBtn = nullptr;
    Button* BonusBtn = nullptr;
    Button* SevenGoalBtn = nullptr;
    Button* WinPhoneBtn = nullptr;
    Button* EveryDayWithDrawBtn = nullptr;
    Button* LevelUpRewardBtn = nullptr;
    Button* OnlineRewardBtn = nullptr;
    Button* HeadBtn = nullptr;
    Button* BoxBtn = nullptr;
    Button* BossRedPocketBtn = nullptr;
    Button* PaiQainBtn = nullptr;
    Button* TaskBtn = nullptr;
    Button* SignBtn = nullptr;
    Button* HandBookBtn = nullptr;
    Button* RouletteBtn = nullptr;
    Button* FlyButton = nullptr;
    // --- objects
    Node* OnlineAnimator = nullptr;  // layout only
    Node* CanRewardOnline = nullptr;
    Image* ItemIcon = nullptr;  // layout only
    ::quox::FlyReward* FlyReward = nullptr;
    ::quox::FlyRed* FlyRedObj = nullptr;  // the hidden template of flying red packets
    Node* FlyRedContent = nullptr;
    Node* FlyRed2 = nullptr;  // layout only
    ::quox::JumpMoney* JumpMoney = nullptr;
    Node* FlyEndPoint = nullptr;
    Node* Water = nullptr;
    Node* BossRedPocketBg = nullptr;
    Image* WaterValue = nullptr;  // layout only
    FlyBigRed* flyBigRed = nullptr;
    Node* WithDrawObj = nullptr;
    Node* SignAni = nullptr;
    Node* HandbookAni = nullptr;
    Image* Bg = nullptr;
    Image* BonusImage = nullptr;  // layout only
    Image* BounsIcon = nullptr;   // layout only
    // --- red points
    Node* SevenRed = nullptr;
    Node* WinPhoneRed = nullptr;
    Node* EveryDayDrawRed = nullptr;
    Node* LevelUpRewardRed = nullptr;
    Node* TaskRed = nullptr;
    Node* SignTask = nullptr;
    Node* RouletteRed = nullptr;
    // --- the player's experience in the current level (beside the level caption)
    Slider* ExpBar = nullptr;

    // Redraws the stage caption from the player's battle level.
    void SetStageText() override;
    // Flies one red packet from the world point start to the money counter; onFinished (may
    // be empty) runs on arrival, at once in audit mode (for the board and the battle).
    void GenerateFlyRed(Vec2 start, std::function<void()> onFinished) override;
    // Plays the large red packet (nothing in audit mode).
    void ShowFlyRed() override;
    // Plays the "+add" jump; with addMoney the amount is granted when the jump ends.
    void ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) override;
    // Restarts the online-time reward's countdown on the first row of its table.
    void RefreshOnlineReward();

    // --- button handlers
    void ClickTask();
    void ClickOnlineReward();
    void ClickLevelUpReward();
    void ClickRoulette();
    void ClickSign();
    void ClickSevenGoal();
    void ClickWithDraw();
    void ClickHandBook();
    void ClickWinPhone();
    void ClickBonus();
    void ClickHead();
    void ClickBox();
    void EveryDayWithDrawBtnClickBtn();
    void ClickFly();
    void ClickBossRedPocket();
    void ClickPai();

    // The flying red packets made so far (the pool only grows).
    const std::vector<::quox::FlyRed*>& FlyReds() const { return _flyReds; }
    // The online-time row offered next, or none.
    const std::optional<OnlineRewardConfig>& NextOnlineRewardConfig() const {
        return _nextOnlineRewardConfig;
    }
    // True while the online-time reward button is maintained (audit mode).
    bool RefreshingOnlineReward() const { return _refreshOnlineReward; }
    // True while the automatic sign-in / roulette pop-up may still open in this run.
    bool CanShowSign() const { return _showSign; }
    bool CanShowRoulette() const { return _showRoulette; }

    // The display text of key, or fallback when the language texts do not have the key
    // (captions of the layout).
    static std::string Label(const GameContext& ctx, std::string_view key,
                             std::string_view fallback);

protected:
    // Registration and click reports, the empty pool, the buttons, the hidden flying reward.
    void OnCreate() override;
    // Entrance report, captions, the audit layout in audit mode.
    void OnStart() override;
    // Texts, automatic pop-ups, energy, online countdown, red points, boss packets and the
    // flying reward's schedule.
    void Update(float dt) override;
    // Removes the button listeners and the board's and battle's hooks.
    void OnDestroy() override;
    // The click reports go to the game's bridge.
    IUiHostBridge& ReportBridge() const override;

private:
    // A caption of the layout: its language key and the text shown without the key.
    struct CaptionText {
        std::string key;
        std::string fallback;
    };
    struct Caption {
        Text* text = nullptr;
        CaptionText normal;
        CaptionText audit;
    };
    void AddCaption(Text& text, CaptionText normal, CaptionText audit);
    void AddSideCaption(Button& button, CaptionText normal, CaptionText audit);
    // Writes every caption in the texts of the current mode.
    void RefreshCaptions();
    // Stops being the board's and the battle's main screen (when it is).
    void Unhook();
    // Builds every widget (MainPageLayout.cpp).
    void BuildLayout();
    // Applies the audit layout.
    void ApplyAuditLayout();
    void Wire(Button* button, void (MainPage::*handler)());
    // Opens the screen of the feature button of that node name.
    void OpenFeature(std::string_view button);
    // Opens a money pop-up.
    void ShowMoney(const MoneyPopup& popup);
    void CheckAutoPopups();
    void UpdateEnergy(float dt);
    void UpdateOnlineReward();
    void UpdateRedPoint(float dt);
    void UpdateFlyReward();
    bool InAudit() const;

    GameContext& _ctx;
    PlayerData* _player = nullptr;
    int _maxEnergy = 0;
    std::optional<int> _recommendationLimitLevel;
    float _energyTime = EnergyRefreshTime;
    bool _refreshOnlineReward = false;
    std::optional<OnlineRewardConfig> _nextOnlineRewardConfig;
    bool _showSign = true;
    bool _showRoulette = true;
    float _redPointTime = RedPointRefreshTime;
    std::vector<::quox::FlyRed*> _flyReds;
    std::vector<std::pair<Button*, ListenerId>> _listeners;
    std::vector<Caption> _captions;
};

}  // namespace quox
