/*
 * Runs the main screen of the game scene: it wires the buttons, redraws the player's figures and
 * routes clicks to the feature and reward screens. OnCreate connects the listeners and hooks the
 * page into the context; OnStart then fetches the player record, reads the settings and picks the
 * normal or the audit layout. From then on Update polls the record each frame, with slower timers
 * for the energy gauge and the red points. Handlers change the record, save it and open a screen,
 * and the next Update shows the result. Until OnStart has found a player, _player is null and
 * Update draws nothing.
 */
#include "ui/MainPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/StringFormat.h"
#include "core/Utils.h"
#include "online/IUiHostBridge.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/DataManager.h"
#include "save/PublicData.h"
#include "save/SaveHooks.h"
#include "tables/Config.h"
#include "tables/TableManager.h"
#include "ui/FlyBigRed.h"
#include "ui/FlyRed.h"
#include "ui/FlyReward.h"
#include "ui/GameContext.h"
#include "ui/JumpMoney.h"
#include "ui/LocalizationManager.h"
#include "ui/UIManager.h"
#include "ui/UserCenterView.h"

namespace quox {

namespace {

// The phone-lottery rule as the feature states it.
MainPage::FeatureQueries DefaultQueries() {
    MainPage::FeatureQueries q;
    q.winPhoneRedPoint = [](const PlayerData& player) {
        return player.WinPhoneData.HasRedPoint(player.WinPhoneTurnCount);
    };
    return q;
}

// The queries live in a function-local static built with the defaults on first use. They are
// shared by all pages, so a feature may install its own before a page exists, and they survive the
// page being rebuilt.
MainPage::FeatureQueries& CurrentQueries() {
    static MainPage::FeatureQueries queries = DefaultQueries();
    return queries;
}

}  // namespace

const MainPage::FeatureQueries& MainPage::Queries() {
    return CurrentQueries();
}

// An empty member is skipped rather than copied, so the stored function is never emptied here.
// UpdateRedPoint relies on this: it calls winPhoneRedPoint without a check, and calling an empty
// std::function throws.
void MainPage::SetQueries(FeatureQueries queries) {
    FeatureQueries& current = CurrentQueries();
    if (queries.winPhoneRedPoint) {
        current.winPhoneRedPoint = std::move(queries.winPhoneRedPoint);
    }
}

void MainPage::ResetQueries() {
    CurrentQueries() = DefaultQueries();
}

const std::vector<MainPage::FeatureButton>& MainPage::FeatureButtons() {
    static const std::vector<FeatureButton> buttons = {
        {"SignBtn", "ui_sign", "ui_sign"},
        {"RouletteBtn", "ui_zx", "ui_zx"},
        {"TaskBtn", "ui_task", "ui_task"},
        {"SevenGoalBtn", "ui_sevengoal", "ui_sevengoal"},
        {"HandBookBtn", "ui_handbook", "ui_handbook"},
        {"PaiQainBtn", "ui_technology", "ui_technology"},
        {"EveryDayWithDrawBtn", "ui_withDrawVideo", "ui_withDrawVideo"},
        {"WinPhoneBtn", "ui_winPhone", "ui_yxjl"},
        {"LevelUpRewardBtn", "ui_levelupreward", "ui_levelupreward"},
        {"BonusBtn", "ui_bonus", "ui_bonus"},
    };
    return buttons;
}

// Looks the row up by node name and picks the column for the mode. "WinPhoneBtn" gives
// "ui_winPhone" normally and "ui_yxjl" in audit mode; a name without a row gives an empty string.
std::string MainPage::FeatureScreen(std::string_view button, bool inAudit) {
    for (const FeatureButton& row : FeatureButtons()) {
        if (row.button == button) {
            return std::string(inAudit ? row.auditScreen : row.screen);
        }
    }
    return {};
}

std::string MainPage::Label(const GameContext& ctx, std::string_view key,
                            std::string_view fallback) {
    // HasKey is asked first because GetString would log an error for an unknown key and return the
    // key itself, and the fallback would never be used.
    if (ctx.texts != nullptr && ctx.texts->HasKey(key)) {
        return ctx.texts->GetString(key);
    }
    return std::string(fallback);
}

MainPage::MainPage(GameContext& ctx) : SingletonBehaviour(std::string(TypeName)), _ctx(ctx) {
    BuildLayout();
}

// Unhook also runs in OnDestroy. Running it twice is harmless, since the second call no longer
// finds this page in the context.
MainPage::~MainPage() {
    Unhook();
}

void MainPage::Unhook() {
    // Each hook is cleared only when it still points at this page, so a page that was never
    // registered, or has been replaced, does not cut off the one now serving the board or the
    // battle.
    if (_ctx.boardPage == this) {
        _ctx.boardPage = nullptr;
    }
    if (_ctx.battlePage == this) {
        _ctx.battlePage = nullptr;
    }
}

// --- life cycle

void MainPage::OnCreate() {
    SingletonBehaviour::OnCreate();
    _flyReds.clear();
    Wire(TaskBtn, &MainPage::ClickTask);
    Wire(OnlineRewardBtn, &MainPage::ClickOnlineReward);
    Wire(LevelUpRewardBtn, &MainPage::ClickLevelUpReward);
    Wire(RouletteBtn, &MainPage::ClickRoulette);
    Wire(SignBtn, &MainPage::ClickSign);
    Wire(SevenGoalBtn, &MainPage::ClickSevenGoal);
    Wire(WithdrawBtn, &MainPage::ClickWithDraw);
    Wire(HandBookBtn, &MainPage::ClickHandBook);
    Wire(WinPhoneBtn, &MainPage::ClickWinPhone);
    Wire(BonusBtn, &MainPage::ClickBonus);
    Wire(HeadBtn, &MainPage::ClickHead);
    Wire(BoxBtn, &MainPage::ClickBox);
    Wire(EveryDayWithDrawBtn, &MainPage::EveryDayWithDrawBtnClickBtn);
    Wire(FlyButton, &MainPage::ClickFly);
    Wire(BossRedPocketBtn, &MainPage::ClickBossRedPocket);
    Wire(PaiQainBtn, &MainPage::ClickPai);
    FlyReward->Hide();
    // Only the registered main screen serves the board and the battle.
    if (Instance() == this) {
        _ctx.boardPage = this;
        _ctx.battlePage = this;
    }
}

// The listeners capture this, so they are removed by the ids kept in _listeners before the page
// goes away; a later click would otherwise call into a destroyed page.
void MainPage::OnDestroy() {
    for (auto& [button, id] : _listeners) {
        button->onClick.RemoveListener(id);
    }
    _listeners.clear();
    Unhook();
    SingletonBehaviour::OnDestroy();
}

void MainPage::Wire(Button* button, void (MainPage::*handler)()) {
    // A button the layout did not build is skipped. For the others the listener id is kept,
    // because OnDestroy can remove a listener only by its id.
    if (button == nullptr) {
        return;
    }
    _listeners.emplace_back(button,
                            button->onClick.AddListener([this, handler] { (this->*handler)(); }));
}

void MainPage::OnStart() {
    SDKManager* sdk = _ctx.sdk;
    if (sdk != nullptr) {
        sdk->GameEntrance();
    }
    _player = _ctx.Player();
    if (_player != nullptr) {
        HeadBtn->sprite = _ctx.GetSprite(_player->HeadSprite());
    }
    // Each setting has its own try block, so one that is missing does not stop the other from
    // being read. Without MaxEnergy the maximum stays 0, which UpdateEnergy draws as a full gauge.
    try {
        _maxEnergy = Config::Get<int>("MaxEnergy");
    } catch (const ConfigError& error) {
        Log::Error(error.what());
    }
    // Read once: a missing setting keeps the button hidden (and is logged once).
    try {
        _recommendationLimitLevel = Config::Get<int>("RecommendationLimitLevel");
    } catch (const ConfigError& error) {
        Log::Error(error.what());
    }
    SetStageText();
    RefreshOnlineReward();
    if (sdk != nullptr && _player != nullptr) {
        sdk->SDKLogin(_player->GUID);
    }
    if (!InAudit()) {
        RefreshCaptions();
        HandbookAni->SetActive(false);
        PaiQainBtn->SetActive(false);
        OnlineRewardBtn->SetActive(false);
        // RefreshOnlineReward, called above, has just set this flag. It has to be cleared after
        // that call, or Update would go on maintaining a button that is hidden in this mode.
        _refreshOnlineReward = false;
        return;
    }
    ApplyAuditLayout();
}

// The texts are switched before the captions are rewritten, because RefreshCaptions takes its
// strings from the dictionary then loaded.
void MainPage::ApplyAuditLayout() {
    if (_ctx.texts != nullptr) {
        _ctx.texts->SwitchAudit();
    }
    RefreshCaptions();
    BonusBtn->interactable = false;
    BonusBtn->SetActive(false);
    _refreshOnlineReward = true;
    for (Node* hidden : {WithDrawObj, SignAni, HandbookAni, static_cast<Node*>(EveryDayWithDrawBtn),
                         static_cast<Node*>(BossRedPocketBtn), static_cast<Node*>(Bg),
                         static_cast<Node*>(RouletteBtn)}) {
        hidden->SetActive(false);
    }
    WithdrawBtn->interactable = false;
    OnlineRewardBtn->SetActive(true);
    PaiQainBtn->SetActive(true);
    // The side buttons are placed relative to the box button in world coordinates. With the box at
    // y = 500, the seven-goal button goes to 500 and the handbook button to 500 - 111 = 389.
    const Vec2 box = BoxBtn->WorldPosition();
    SevenGoalBtn->SetWorldPosition(box);
    HandBookBtn->SetWorldPosition({box.x, box.y - ButtonSpacing});
    WinPhoneBtn->SetWorldPosition(BossRedPocketBtn->WorldPosition());
    WinPhoneBtn->sprite = _ctx.GetSprite("ui_icon_yxjl");
    WinPhoneBtn->size = IconSize;
    // OnStart wrote the stage caption before the audit texts were loaded, so it is written again
    // from the new dictionary.
    SetStageText();
}

void MainPage::Update(float dt) {
    // The box button is only ever switched on here, once the level reaches the limit. While the
    // setting is missing the optional is empty and the test fails, so the button is left as it is.
    if (_player != nullptr && _recommendationLimitLevel &&
        *_recommendationLimitLevel <= _player->Level && !BoxBtn->ActiveSelf()) {
        BoxBtn->SetActive(true);
    }
    if (_player == nullptr) {
        return;
    }
    CheckAutoPopups();
    UpdateEnergy(dt);
    Money->text = std::to_string(_player->Money);
    Level->text = _ctx.texts != nullptr ? _ctx.GetStringFormat("lv_prefix", {_player->PlayerLevel})
                                        : "Lv." + std::to_string(_player->PlayerLevel);
    if (ExpBar != nullptr) {
        ExpBar->SetValue(_player->GetExpRatio(), false);
    }
    if (_refreshOnlineReward) {
        UpdateOnlineReward();
    }
    // The same text shows two different figures: yesterday's income of one building in normal
    // mode, 0 without public data, and the player's money in audit mode.
    if (!InAudit()) {
        const PublicData* pub = _ctx.data != nullptr ? _ctx.data->PublicData() : nullptr;
        const float income = pub != nullptr ? pub->BonusData.OneBuildingYesterdayIncome : 0.0f;
        RMB->text = _ctx.texts != nullptr ? _ctx.GetStringFormat("money_rule", {income})
                                          : FormatArgs("{0}", std::vector<FormatArg>{income});
    } else {
        RMB->text = std::to_string(_player->Money);
    }
    UpdateRedPoint(dt);
    const size_t bossCount = _player->BossRedPocketList.size();
    BossRedPocketBg->SetActive(bossCount > 0 && !InAudit());
    BossNum->text = bossCount > 0 ? std::to_string(bossCount) : "";
    UpdateFlyReward();
}

// --- per-frame parts

void MainPage::CheckAutoPopups() {
    // Each flag is cleared just before its screen opens, so each pop-up comes at most once per
    // run. Both may open in one run, but one after the other: while a screen is showing, the
    // ShowingUI test below returns early. A flag whose condition is not yet met stays set and is
    // tested again in the next frame.
    if (!_showSign && !_showRoulette) {
        return;
    }
    const UIManager* ui = _ctx.ui;
    // Never over a first-run guide still running (a relaunch in its middle loads the record
    // back, so IsNewPlayer alone no longer says so): the pop-up would hide its buttons.
    if (_player->IsNewPlayer || _player->InGuide || ui == nullptr || !ui->Inited() ||
        ui->ShowingUI()) {
        return;
    }
    // Today's sign-in first (not when the clock was set back: nothing could be signed); the
    // roulette once the sign-in is done or was shown.
    if (_showSign && _player->SignData.IsCanSign(Clock::Now())) {
        _showSign = false;
        OpenFeature("SignBtn");
    } else if (_showRoulette && !InAudit() && _player->RouletteData.LeftNow() > 0) {
        _showRoulette = false;
        OpenFeature("RouletteBtn");
    }
}

// The timer starts at its full period, so the first call draws at once instead of leaving the
// caption blank for 0.6 seconds.
void MainPage::UpdateEnergy(float dt) {
    _energyTime += dt;
    if (_energyTime < EnergyRefreshTime) {
        return;
    }
    LeaveCount->text = _ctx.texts != nullptr
                           ? _ctx.GetStringFormat("buy_energy", {_player->Energy, _maxEnergy})
                           : std::to_string(_player->Energy) + "/" + std::to_string(_maxEnergy);
    // Full at 0, empty at −WaterDepth; a missing maximum counts as full.
    const float ratio = _maxEnergy > 0
                            ? static_cast<float>(_player->Energy) / static_cast<float>(_maxEnergy)
                            : 1.0f;
    // With energy 30 of 120 the ratio is 0.25 and the fill sinks to y = -75. Energy above the
    // maximum makes 1 - ratio negative, and the clamp holds the fill at 0 instead of raising it
    // above the gauge.
    Water->position.y = -WaterDepth * std::clamp(1 - ratio, 0.0f, 1.0f);
    _energyTime = 0;
}

// No next row means there is nothing left to offer, so the button is hidden. Otherwise the button
// shows either a countdown or the claimable mark, never both.
void MainPage::UpdateOnlineReward() {
    if (!_nextOnlineRewardConfig) {
        OnlineRewardBtn->SetActive(false);
        return;
    }
    const float remaining =
        static_cast<float>(_nextOnlineRewardConfig->seconds) - _player->OnlineRewardData.OnlineTime;
    if (remaining > 0) {
        // The cast drops the fraction: 125.7 seconds left become 125 and show as "02:05". During
        // the last second the text reads "00:00" although the reward cannot be claimed yet.
        const int whole = static_cast<int>(remaining);
        LeaveTime->text = Format("{0:D2}:{1:D2}", whole / 60, whole % 60);
        CanRewardOnline->SetActive(false);
    } else {
        LeaveTime->text.clear();
        CanRewardOnline->SetActive(true);
    }
}

// All badges are recomputed together every 0.1 seconds rather than each frame, as several of them
// scan lists. The timer starts full, so they are right from the first Update with a player.
void MainPage::UpdateRedPoint(float dt) {
    _redPointTime += dt;
    if (_redPointTime < RedPointRefreshTime) {
        return;
    }
    _redPointTime = 0;
    const FeatureQueries& q = Queries();
    const PlayerData& p = *_player;
    const auto& goals = p.SevenGoalDatas.Goals;
    const bool claimable =
        std::any_of(goals.begin(), goals.end(), [](const auto& g) { return g.Status == 1; });
    // A goal left unclaimed when the event ended cannot be claimed any more.
    SevenRed->SetActive(claimable && _player->SevenGoalDatas.NowDay() != -1);
    WinPhoneRed->SetActive(q.winPhoneRedPoint(p));
    const auto& videos = p.WithDrawVideoDataList;
    // One video entry that has reached full progress and is not yet finished is enough to light
    // the badge.
    EveryDayDrawRed->SetActive(std::any_of(videos.begin(), videos.end(), [](const auto& v) {
        return !v.Finished && v.Progress >= 1.0f;
    }));
    LevelUpRewardRed->SetActive(p.LevelUpRewardData.HasRedPoint(p.PlayerLevel, InAudit()));
    const bool canSign = p.SignData.IsCanSign(Clock::Now());
    // In audit mode the badge follows the daily sign-in alone; in normal mode IsCanOnline lights
    // it too.
    SignTask->SetActive(InAudit() ? canSign : (p.SignData.IsCanOnline() || canSign));
    TaskRed->SetActive(p.TaskData.ShowRedPoint());
    RouletteRed->SetActive(p.RouletteData.LeftNow() > 0);
}

// Tested each frame. The ActiveSelf check keeps a reward already on screen from being started
// again.
void MainPage::UpdateFlyReward() {
    if (InAudit() || FlyReward->ActiveSelf() || _player->IsNewPlayer) {
        return;
    }
    const int dailyLimit = Config::Get<int>("FlyRedPocketDailyCount", 10);
    const int cooldown = Config::Get<int>("FlyRedPocketCD", 30);
    // With the default settings a count of 9 still passes and 10 does not, and a waiting time of
    // exactly 30 is enough. ClickFly moves both values on, which holds back the next reward.
    if (_player->FlyRedPocketDailyCount < dailyLimit &&
        _player->FlyRedPocketTime >= static_cast<float>(cooldown)) {
        FlyReward->ShowFly();
    }
}

// --- operations for the board, the battle and the reward screens

void MainPage::SetStageText() {
    if (_player == nullptr) {
        return;
    }
    // The stage comes as two numbers, so without the language texts a result of 3 and 5 is shown
    // as "3-5".
    const auto stage = PlayerData::GetGameLevelStage(_player->GameLevel);
    Stage->text = _ctx.texts != nullptr ? _ctx.GetStringFormat("game_level", {stage[0], stage[1]})
                                        : Format("{0}-{1}", stage[0], stage[1]);
}

// Looks up the row that follows the last rewarded id. Without a table or a player the row stays
// empty, and UpdateOnlineReward then hides the button. The maintenance flag is set in either case,
// so a caller that does not want the countdown must clear it afterwards.
void MainPage::RefreshOnlineReward() {
    _refreshOnlineReward = true;
    const auto table = TableManager::GetTable<OnlineRewardTbl>();
    _nextOnlineRewardConfig.reset();
    if (table && _player != nullptr) {
        _nextOnlineRewardConfig = table->NextReward(_player->OnlineRewardData.RewardedId);
    }
}

// In audit mode onFinished runs inside this call, before it returns, so callers must have their
// own state ready before calling.
void MainPage::GenerateFlyRed(Vec2 start, std::function<void()> onFinished) {
    if (InAudit()) {
        if (onFinished) {
            onFinished();
        }
        return;
    }
    ::quox::FlyRed* fly = nullptr;
    // The first idle packet is reused, and a new one is made only when all are in flight. Three
    // packets at once make a pool of three; a fourth started after one has landed takes that one
    // again.
    for (::quox::FlyRed* pooled : _flyReds) {
        if (!pooled->Playing()) {
            fly = pooled;
            break;
        }
    }
    if (fly == nullptr) {
        fly = &Node::Instantiate(*FlyRedObj, *FlyRedContent);
        _flyReds.push_back(fly);
    }
    fly->Init(start, FlyEndPoint->WorldPosition(), std::move(onFinished));
}

void MainPage::ShowFlyRed() {
    if (InAudit()) {
        return;
    }
    flyBigRed->Init(nullptr);
}

// Unlike the flying packets this is not skipped in audit mode, so an amount passed with addMoney
// is still granted there.
void MainPage::ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) {
    JumpMoney->Init(add, type, addMoney);
}

// --- buttons

void MainPage::ClickTask() {
    OpenFeature("TaskBtn");
}

void MainPage::ClickOnlineReward() {
    // This mirrors the test in UpdateOnlineReward: a row of 60 seconds is refused at 59.9 and
    // accepted at exactly 60, the moment the claimable mark appears.
    if (_player == nullptr || !_nextOnlineRewardConfig ||
        static_cast<float>(_nextOnlineRewardConfig->seconds) >
            _player->OnlineRewardData.OnlineTime) {
        return;
    }
    const OnlineRewardConfig row = *_nextOnlineRewardConfig;
    _player->OnlineRewardData.Reward(row.id);
    _ctx.SavePlayer();
    // The countdown goes on from the claim: a pop-up closed without its callback (the money
    // or energy left there) must not leave the button claimable until the next run.
    UIAction refresh = [this] { RefreshOnlineReward(); };
    if (row.rewardType == OnlineRewardTbl::RewardType_Money) {
        ShowMoney({.amount = row.rewardCount,
                   .source = EGetMoneyType::Sell,
                   .auditLook = true,
                   .onGet = refresh});
    } else if (row.rewardType == OnlineRewardTbl::RewardType_Energy) {
        if (_ctx.rewardScreens != nullptr) {
            _ctx.rewardScreens->ShowEnergy(row.rewardCount, refresh);
        }
    }
}

void MainPage::ClickLevelUpReward() {
    OpenFeature("LevelUpRewardBtn");
}

void MainPage::ClickRoulette() {
    OpenFeature("RouletteBtn");
}

void MainPage::ClickSign() {
    OpenFeature("SignBtn");
}

void MainPage::ClickSevenGoal() {
    // A day of -1 means the event is over, the same value that turns its red point off. The player
    // then gets a message instead of the screen.
    if (_player != nullptr && _player->SevenGoalDatas.NowDay() == -1) {
        _ctx.SavePlayer();
        _ctx.Toast(_ctx.GetString("seven_end"));
        return;
    }
    OpenFeature("SevenGoalBtn");
}

void MainPage::ClickWithDraw() {
    if (!InAudit()) {
        if (_ctx.rewardScreens != nullptr) {
            _ctx.rewardScreens->ShowWithdraw();
        }
    }
}

void MainPage::ClickHandBook() {
    OpenFeature("HandBookBtn");
}

void MainPage::ClickWinPhone() {
    OpenFeature("WinPhoneBtn");
}

void MainPage::ClickBonus() {
    if (!InAudit()) {
        OpenFeature("BonusBtn");
    }
}

void MainPage::ClickHead() {
    // This screen is opened through the UI manager directly and has no row in the feature table,
    // so a missing manager has to be handled here.
    if (_ctx.ui == nullptr) {
        Log::Error(std::string("ui not exist : ") + UserCenterView::UiName);
        return;
    }
    UserCenterView::Show(*_ctx.ui);
}

void MainPage::ClickBox() {
    // The bridge logs "showRecommendationList" before it asks the host.
    if (_ctx.sdk != nullptr) {
        _ctx.sdk->ShowRecommendationList();
    } else {
        Log::Info("showRecommendationList");
    }
}

void MainPage::EveryDayWithDrawBtnClickBtn() {
    OpenFeature("EveryDayWithDrawBtn");
}

// The reward is hidden first, which keeps a second click from drawing another amount. The count
// and the waiting time are updated and saved before the pop-up opens, so the cooldown starts with
// the click and not with the closing of the pop-up.
void MainPage::ClickFly() {
    FlyReward->Hide();
    if (_player == nullptr) {
        return;
    }
    const int amount = Utils::RandomRange(Config::Get<int>("FlyRedPocketMoneyMin", 100),
                                          Config::Get<int>("FlyRedPocketMoneyMax", 200));
    _player->FlyRedPocketDailyCount += 1;
    _player->FlyRedPocketTime = 0;
    _ctx.SavePlayer();
    ShowMoney({.amount = amount, .source = EGetMoneyType::FlyRed});
}

void MainPage::ClickBossRedPocket() {
    // No amount is passed, only the bossMoney mark. An empty list gives a message instead of a
    // pop-up.
    if (_player != nullptr && !_player->BossRedPocketList.empty()) {
        ShowMoney({.bossMoney = true});
        return;
    }
    _ctx.Toast(_ctx.GetString("bossRedPocektNotExits"));
}

void MainPage::ClickPai() {
    OpenFeature("PaiQainBtn");
}

// --- services

bool MainPage::InAudit() const {
    return _ctx.InAudit();
}

IUiHostBridge& MainPage::ReportBridge() const {
    return _ctx.Bridge();
}

// The common way to the screens in the feature table. The mode is read at the time of the click,
// so handlers pass only the node name and need not know about the audit screens.
void MainPage::OpenFeature(std::string_view button) {
    _ctx.ShowUI(FeatureScreen(button, InAudit()), {});
}

void MainPage::ShowMoney(const MoneyPopup& popup) {
    if (_ctx.rewardScreens != nullptr) {
        _ctx.rewardScreens->ShowMoney(popup);
    }
}

}  // namespace quox
