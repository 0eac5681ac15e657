#include "BotPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <streambuf>

#include "ScriptHost.h"
#include "ScriptRunner.h"
#include "app/Game.h"
#include "board/PackageGrid.h"
#include "cashout/AdRewardView.h"
#include "cashout/BossGetMoneyView.h"
#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardView.h"
#include "cashout/WithDrawView.h"
#include "features/roulette/RouletteView.h"
#include "features/roulette/ZXView.h"
#include "features/sign/SignView.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Image.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "tables/WithDrawRule.h"
#include "tables/WithDrawTbl.h"
#include "ui/TipsPage.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace quox::sim {

namespace {

// Seconds a person takes between two taps.
constexpr double kThinkSeconds = 0.4;
// Seconds a reward video plays before the host answers it (a typical reward video).
constexpr double kVideoSeconds = 15;
// Seconds a screen may stay open, whatever the bot presses, before it is a dead end.
constexpr double kStuckSeconds = 60;
// Seconds before the bot presses the same button of a screen again (a button may be busy
// for a moment: an animation, the video cool-down).
constexpr double kRetrySeconds = 8;
// Seconds between two presses of a close button.
constexpr double kCloseSeconds = 2;
// Seconds before the bot presses the same side button again.
constexpr double kFeatureSeconds = 90;
// Seconds between two drags (the board blocks a drag for 0.6 s after the last one).
constexpr double kDragSeconds = 0.7;
// Seconds after a bag tap in which a pop-up closed untaken declines the bags.
constexpr double kDeclineSeconds = 3;
// Seconds before the bot goes back to the withdrawal screen for a withdrawal not yet paid.
constexpr double kWithdrawRetrySeconds = 20;
// The sprite of a red notification point.
constexpr std::string_view kRedPoint = "ui_icon_reddot";

// Writes nothing (the runner's print output and failures of a bot go nowhere).
class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

bool IsCloseName(std::string_view name) {
    return name.find("Close") != std::string_view::npos || name == "BackBtn";
}

// The screens the bot answers itself; any other it closes.
bool IsKnownScreen(std::string_view name) {
    static const std::string_view kKnown[] = {
        GetMoneyView::UiName, GetMoneyView::AuditUiName, BossGetMoneyView::UiName,
        RewardView::UiName,   GetFreeEnergyView::UiName, GetFreeEnergyView::FreeUiName,
        GetBoxView::UiName,   AdRewardView::UiName,      SignView::UiName,
        ZXView::UiName,       RouletteView::UiName,      TipsPage::UiName,
        WithDrawView::UiName,
    };
    return std::find(std::begin(kKnown), std::end(kKnown), name) != std::end(kKnown);
}

// A button a player sees under a screen: its path of names and what it shows.
struct SeenButton {
    std::string path;
    bool close = false;
    bool video = false;  // marked "watch a video"
};

bool Shows(const Node& node) {
    return node.ActiveInHierarchy() && !node.IsDestroyed();
}

// The buttons that show and take presses under node, depth first; path is node's path.
void CollectButtons(const Node& node, const std::string& path, std::vector<SeenButton>& out) {
    for (const auto& child : node.Children()) {
        if (!Shows(*child)) {
            continue;
        }
        const std::string childPath = path + "/" + child->Name();
        if (const auto* button = dynamic_cast<const Button*>(child.get());
            button != nullptr && button->IsInteractable()) {
            const Node* mark = button->FindChild("VideoMark");
            out.push_back({childPath, IsCloseName(child->Name()), mark != nullptr && Shows(*mark)});
        }
        CollectButtons(*child, childPath, out);
    }
}

// A red point shows on node or under it.
bool ShowsRedPoint(const Node& node) {
    for (const auto& child : node.Children()) {
        if (!Shows(*child)) {
            continue;
        }
        const auto* image = dynamic_cast<const Image*>(child.get());
        if ((image != nullptr && image->sprite == kRedPoint) || ShowsRedPoint(*child)) {
            return true;
        }
    }
    return false;
}

// The uses of withdrawal tier id the player record holds (paid withdrawals).
int PaidUses(const PlayerData& player, int id) {
    const WithDrawLimitItem* item = player.WithDrawData.GetWithDraw(id);
    return item != nullptr ? item->count : 0;
}

class BotPlayer {
public:
    BotPlayer(const BotStyle& style, const PlayOptions& options, int index)
        : _style(style),
          _options(options),
          _sink(&_nullBuffer),
          _runner(_sink, _sink),
          _random(options.seed * 1000 + static_cast<uint64_t>(index)) {
        _run.index = index;
    }

    PlayerRun Play(const std::function<void()>& onMinute) {
        if (!Start()) {
            return _run;
        }
        const double end = _options.minutes * 60;
        double nextMinute = 60;
        double sessionEnd = NewSessionLength();
        while (Now() < end && !_run.deadEnd) {
            Observe();
            if (Now() >= _nextSample) {
                Sample();
            }
            if (Now() >= sessionEnd) {
                GoAway();
                sessionEnd = Now() + NewSessionLength();
                continue;
            }
            Think();
            if (!_run.deadEnd) {
                Run("tick " + std::to_string(kThinkSeconds) + " " +
                    std::to_string(_options.frameSeconds));
            }
            while (Now() >= nextMinute && onMinute) {
                onMinute();
                nextMinute += 60;
            }
        }
        Observe();
        Sample();
        Finish();
        return std::move(_run);
    }

private:
    double Now() const { return _runner.GameSeconds(); }
    double Minute() const { return Now() / 60; }

    // Runs one runner command; a command that cannot run ends the player as a dead end.
    bool Run(const std::string& line) {
        std::string message;
        if (_runner.RunLine(line, &message) == ScriptRunner::kPassed) {
            return true;
        }
        Stuck(CurrentScreen(), "\"" + line + "\" cannot run: " + message);
        return false;
    }

    void Stuck(std::string screen, std::string what) {
        if (!_run.deadEnd) {
            _run.deadEnd = DeadEnd{Minute(), std::move(screen), std::move(what)};
        }
    }

    Game& GetGame() { return *_runner.GetGame(); }
    PlayerData* Player() { return GetGame().GetDataManager().PlayerData(); }
    std::string CurrentScreen() {
        if (_runner.GetGame() == nullptr) {
            return "none";
        }
        const UIBase* screen = GetGame().GetUIManager().CurrentUI();
        return screen != nullptr ? screen->Name() : "MainPage";
    }

    bool Start() {
        if (_options.server.empty()) {
            _runner.PlayOffline();
        }
        _runner.SetBaseDir(_options.baseDir);
        const std::string seed =
            std::to_string(_options.seed * 1000 + static_cast<uint64_t>(_run.index));
        // Each player logs in to WeChat with an account of its own.
        std::vector<std::string> lines = {"seed " + seed, "store new", "host video hold",
                                          "host wlogin o_bot_" + seed + ":bot_" + seed};
        if (!_options.tables.empty()) {
            for (const auto& entry : fs::directory_iterator(_options.tables)) {
                const fs::path& file = entry.path();
                if (file.extension() == ".json" || file.extension() == ".txt") {
                    lines.push_back("table " + file.stem().string() + " " +
                                    fs::absolute(file).string());
                }
            }
        }
        if (_options.audit) {
            lines.push_back("host set checkAudit true");
            lines.push_back("host set auditTime 2099-01-01");
        }
        if (_options.server.empty()) {
            lines.push_back("main");
        } else {
            lines.push_back("server " + _options.server);
            lines.push_back("boot");
        }
        lines.insert(lines.end(), _options.prelude.begin(), _options.prelude.end());
        for (const std::string& line : lines) {
            if (!Run(line)) {
                return false;
            }
        }
        if (Player() == nullptr) {
            Stuck("StartPage", "the boot did not reach the game");
            return false;
        }
        _levelSince = Now();
        return true;
    }

    double NewSessionLength() {
        if (_style.sessionMinutes[1] <= 0) {
            return 1e300;
        }
        return Uniform(_style.sessionMinutes[0], _style.sessionMinutes[1]) * 60;
    }

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(_random);
    }

    // The game closes, the player stays away for hours, the game opens again.
    void GoAway() {
        const double away = Uniform(_style.awayHours[0], _style.awayHours[1]) * 3600;
        const DateTime back = Clock::Now().AddSeconds(away);
        _pressed.clear();
        if (Run("clock " + back.ToString())) {
            Run("restart");
        }
    }

    // What changed since the last look: pop-ups, videos, defeats, battle levels.
    void Observe() {
        const std::string screen = CurrentScreen();
        if (screen != _lastScreen) {
            _screenSince = Now();
            if (screen != "MainPage") {
                ++_popups;
                ++_run.popupsByScreen[screen];
            }
        }
        _lastScreen = screen;
        const std::vector<std::string>& calls = _runner.Host().Calls();
        if (calls.size() < _callsSeen) {
            _callsSeen = 0;  // a relaunched host records afresh
        }
        for (; _callsSeen < calls.size(); ++_callsSeen) {
            _videos += calls[_callsSeen].starts_with("playVideoAd(") ? 1 : 0;
        }
        PlayerData* player = Player();
        if (player == nullptr) {
            return;
        }
        if (player->Money > _lastMoney) {
            _run.moneyEarned += player->Money - _lastMoney;
        }
        _lastMoney = player->Money;
        const int level = player->GameLevel;
        // A defeat shows its effect over the lane.
        const Node* fail = GetGame().GetWorld().Find("BattleManager/GameFailFx");
        const bool failing = fail != nullptr && Shows(*fail);
        if (failing && !_failing) {
            _run.defeatMinutes.push_back(Minute());
        }
        _failing = failing;
        if (level > _bestLevel) {
            HoldEnds();
            _bestLevel = level;
            _levelSince = Now();
        }
        if (Now() <= 300) {
            _run.levelsWonInFiveMinutes = std::max(_run.levelsWonInFiveMinutes, level - 1);
        }
    }

    // The battle level held so far stops holding the player.
    void HoldEnds() {
        const double held = (Now() - _levelSince) / 60;
        if (held > _run.longestLevelMinutes) {
            _run.longestLevelMinutes = held;
            _run.longestLevel = _bestLevel;
        }
    }

    void Sample() {
        _nextSample = Now() + _options.sampleSeconds;
        PlayerData* player = Player();
        if (player == nullptr) {
            return;
        }
        PlaySample row;
        row.minute = Minute();
        row.money = player->Money - _setAsideMoney;  // offline withdrawals taken off
        row.adCoin = player->AdCoin;
        row.topHero = player->Level;
        row.battleLevel = player->GameLevel;
        row.playerLevel = player->PlayerLevel;
        row.energy = player->Energy;
        row.videos = _videos;
        row.withdrawals = static_cast<int>(_run.withdrawals.size());
        row.popups = _popups;
        _run.samples.push_back(row);
    }

    void Finish() {
        HoldEnds();
        _run.videos = _videos;
    }

    // One decision, at most one action.
    void Think() {
        if (_runner.Host().Held("video") > 0) {
            // Watching: nothing else until the video has played.
            if (_videoStarted < 0) {
                _videoStarted = Now();
            } else if (Now() - _videoStarted >= kVideoSeconds) {
                _videoStarted = -1;
                Run("host answer video ok");
            }
            return;
        }
        UIManager& ui = GetGame().GetUIManager();
        if (UIBase* screen = ui.CurrentUI()) {
            AnswerScreen(*screen);
            return;
        }
        _pressed.clear();
        const Node* guide = GetGame().GetWorld().Find("GuideManager");
        if (guide != nullptr && Shows(*guide)) {
            FollowGuide(*guide);
            return;
        }
        if (CheckWithdrawal() || (_style.playsBoard && PlayBoard()) ||
            (_style.opensFeatures && OpenFeature())) {
            return;
        }
    }

    void FollowGuide(const Node& guide) {
        auto showing = [&guide](std::string_view name) {
            const Node* node = guide.FindDescendant(name);
            return node != nullptr && Shows(*node);
        };
        if (showing("DrawButton")) {
            Run("click GuideManager/DrawButton");
        } else if (showing("MergeItem1") && showing("MergeItem2")) {
            Run("drag GuideManager/MergeItem1 GuideManager/MergeItem2");
        } else if (showing("BuyButton")) {
            Run("click GuideManager/BuyButton");
        }
    }

    void AnswerScreen(UIBase& screen) {
        const std::string name = screen.Name();
        if (Now() - _screenSince > kStuckSeconds) {
            Stuck(name, IsKnownScreen(name)
                            ? "stays open whatever the bot presses"
                            : "a screen the bot does not know that it cannot close");
            return;
        }
        std::vector<SeenButton> buttons;
        CollectButtons(screen, name, buttons);
        auto due = [this](const SeenButton& button, double wait) {
            const auto at = _pressed.find(button.path);
            return at == _pressed.end() || Now() - at->second >= wait;
        };
        auto press = [this](const SeenButton& button) {
            _pressed[button.path] = Now();
            Run("click " + button.path);
        };
        if (IsKnownScreen(name)) {
            // Videos first for a bot that watches them; none at all for one that does not.
            std::stable_partition(buttons.begin(), buttons.end(),
                                  [](const SeenButton& b) { return b.video; });
            for (const SeenButton& button : buttons) {
                if (!button.close && due(button, kRetrySeconds) &&
                    (!button.video || _style.watchesVideos) && Wanted(name, button)) {
                    press(button);
                    return;
                }
            }
        }
        for (const SeenButton& button : buttons) {
            if (button.close && due(button, kCloseSeconds)) {
                const bool tookNothing =
                    std::none_of(_pressed.begin(), _pressed.end(), [&name](const auto& pressed) {
                        return pressed.first.starts_with(name + "/") &&
                               !IsCloseName(pressed.first.substr(pressed.first.rfind('/') + 1));
                    });
                if (tookNothing && Now() - _bagTappedAt < kDeclineSeconds) {
                    // A red bag this bot does not take as it stands: leave the bags until
                    // there are more of them.
                    _declinedBags = _bagsOnBoard;
                }
                press(button);
                return;
            }
        }
    }

    // Whether the bot presses that button of a known screen.
    bool Wanted(std::string_view screen, const SeenButton& button) {
        if (screen != WithDrawView::UiName) {
            return true;
        }
        // On the withdrawal screen only the withdraw button, when a tier is due.
        return button.path.ends_with("/GetMoneyBtn") && _withdrawDue;
    }

    // The next withdrawal tier the rule allows now: its row and price, or none.
    std::optional<WithDrawVerdict> NextWithdrawal(const PlayerData& player) {
        const std::shared_ptr<const WithDrawTbl> table = TableManager::GetTable<WithDrawTbl>();
        if (!table) {
            return std::nullopt;
        }
        const WithDrawRule rule(table->list);
        WithDrawAsk ask;
        ask.uses = [this, &player](int id) {
            return std::max(PaidUses(player, id), _reachedUses[id]);
        };
        ask.adCoin = player.AdCoin - _setAsideCoins;
        ask.money = player.Money - _setAsideMoney;
        for (const WithDrawConfig& row : table->list) {
            if (WithDrawRule::UsedUp(row, ask.uses(row.id)) || WithDrawRule::Limit(row) == 0) {
                continue;
            }
            const WithDrawVerdict verdict = rule.Check(row.id, ask);
            return verdict.Allowed() ? std::optional<WithDrawVerdict>(verdict) : std::nullopt;
        }
        return std::nullopt;
    }

    // A withdrawal reached: counted, and the bot goes to the withdrawal screen to take it.
    // Offline the request cannot go through, so its money and ad coins are set aside.
    bool CheckWithdrawal() {
        // The audit game greys the withdraw button out: nothing to withdraw there.
        const auto* button =
            dynamic_cast<const Button*>(GetGame().GetWorld().Find("MainPage/WithdrawBtn"));
        if (button == nullptr || !Shows(*button) || !button->IsInteractable()) {
            return false;
        }
        PlayerData* player = Player();
        if (player != nullptr && !_options.server.empty() && Unpaid(*player) &&
            Now() >= _nextWithdrawVisit) {
            // Reached but not yet paid (the WeChat binding took the first press): again.
            _nextWithdrawVisit = Now() + kWithdrawRetrySeconds;
            _withdrawDue = true;
            return Run("click MainPage/WithdrawBtn");
        }
        const std::optional<WithDrawVerdict> due =
            player != nullptr ? NextWithdrawal(*player) : std::nullopt;
        if (!due) {
            _withdrawDue = false;
            return false;
        }
        _run.withdrawals.emplace_back(due->row->id, Minute());
        _run.withdrawalPrices.push_back(due->price);
        ++_reachedUses[due->row->id];
        if (_options.server.empty()) {
            _setAsideMoney += static_cast<int64_t>(std::llround(due->row->amount * 10000));
            _setAsideCoins += due->price;
        }
        _withdrawDue = true;
        _nextWithdrawVisit = Now() + kWithdrawRetrySeconds;
        return Run("click MainPage/WithdrawBtn");
    }

    // A withdrawal reached that the server has not paid yet.
    bool Unpaid(const PlayerData& player) const {
        return std::any_of(_reachedUses.begin(), _reachedUses.end(), [&player](const auto& tier) {
            return PaidUses(player, tier.first) < tier.second;
        });
    }

    bool PlayBoard() {
        PlayerData* player = Player();
        if (player == nullptr) {
            return false;
        }
        std::array<const ItemData*, 12> cells{};
        for (const PackageData& cell : player->ItemDatas) {
            if (cell.index >= 0 && cell.index < static_cast<int>(cells.size())) {
                cells[static_cast<size_t>(cell.index)] = &cell.itemData;
            }
        }
        auto kind = [&cells](size_t i) {
            return cells[i] != nullptr ? cells[i]->ItemType : ItemType::Cell;
        };
        auto level = [&cells](size_t i) { return cells[i] != nullptr ? cells[i]->Level : 0; };
        auto cellPath = [](size_t i) { return "PackageGrid/" + std::to_string(i); };
        // Red bags first: they pay money.
        _bagsOnBoard =
            static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const ItemData* cell) {
                return cell != nullptr && cell->ItemType == ItemType::Bag;
            }));
        _declinedBags = std::min(_declinedBags, _bagsOnBoard);
        for (size_t i = 0; i < cells.size() && _bagsOnBoard > _declinedBags; ++i) {
            if (kind(i) == ItemType::Bag && Now() >= _bagTapped[i]) {
                _bagTapped[i] = Now() + 30;
                _bagTappedAt = Now();
                return Run("click " + cellPath(i) + "/TopImage");
            }
        }
        const bool dragReady = Now() - _lastDrag >= kDragSeconds;
        // The best pair: the two heroes of the highest level that has two.
        std::optional<std::pair<size_t, size_t>> pair;
        for (size_t i = 0; i < cells.size(); ++i) {
            for (size_t j = i + 1; j < cells.size(); ++j) {
                if (kind(i) == ItemType::Item && kind(j) == ItemType::Item &&
                    level(i) == level(j) && level(i) < PackageGrid::MaxLevel &&
                    (!pair || level(i) > level(pair->first))) {
                    pair = std::make_pair(i, j);
                }
            }
        }
        if (pair && dragReady) {
            _lastDrag = Now();
            return Run("drag " + cellPath(pair->second) + " " + cellPath(pair->first));
        }
        const bool freeCell = std::any_of(cells.begin(), cells.end(), [](const ItemData* cell) {
            return cell == nullptr || cell->ItemType == ItemType::Cell;
        });
        if (freeCell && (player->Energy > 0 || _style.watchesVideos)) {
            return Run("click PackageGrid/BuyBtn");
        }
        if (!freeCell && !pair && dragReady) {
            // A full board without a pair: the lowest hero goes to the sell zone.
            size_t lowest = cells.size();
            for (size_t i = 0; i < cells.size(); ++i) {
                if (kind(i) == ItemType::Item &&
                    (lowest == cells.size() || level(i) < level(lowest))) {
                    lowest = i;
                }
            }
            if (lowest < cells.size()) {
                _lastDrag = Now();
                return Run("drag " + cellPath(lowest) + " PackageGrid/SellObj");
            }
        }
        return false;
    }

    // A side button of the main screen with a red point: a feature has something to take.
    bool OpenFeature() {
        const Node* side = GetGame().GetWorld().Find("MainPage/Buttons");
        if (side == nullptr) {
            return false;
        }
        for (const auto& child : side->Children()) {
            const auto* button = dynamic_cast<const Button*>(child.get());
            if (button == nullptr || !Shows(*button) || !button->IsInteractable() ||
                !ShowsRedPoint(*button)) {
                continue;
            }
            double& next = _featureNext[button->Name()];
            if (Now() < next) {
                continue;
            }
            next = Now() + kFeatureSeconds;
            return Run("click MainPage/" + button->Name());
        }
        return false;
    }

    const BotStyle& _style;
    const PlayOptions& _options;
    NullBuffer _nullBuffer;
    std::ostream _sink;
    ScriptRunner _runner;
    std::mt19937_64 _random;
    PlayerRun _run;

    double _nextSample = 0;
    std::string _lastScreen = "MainPage";
    int _popups = 0;
    size_t _callsSeen = 0;
    int _videos = 0;
    int64_t _lastMoney = 0;
    int _bestLevel = 0;
    double _levelSince = 0;
    double _lastDrag = -1;
    double _videoStarted = -1;
    std::array<double, 12> _bagTapped{};
    double _bagTappedAt = -100;
    int _bagsOnBoard = 0;
    int _declinedBags = 0;  // bags left alone: too few to take as this bot plays
    std::map<std::string, double> _featureNext;
    // Since when the screen in front shows, and when each of its buttons was last pressed
    // (forgotten once no screen is open).
    double _screenSince = 0;
    std::map<std::string, double> _pressed;
    bool _failing = false;
    // Withdrawals reached: uses per tier, and offline the money and coins set aside.
    std::map<int, int> _reachedUses;
    int64_t _setAsideMoney = 0;
    int _setAsideCoins = 0;
    bool _withdrawDue = false;
    double _nextWithdrawVisit = 0;
};

}  // namespace

const std::vector<BotStyle>& BotStyles() {
    static const std::vector<BotStyle> styles = {
        {"greedy",
         "buys whenever it can, merges the best pair, takes every video and feature reward, "
         "withdraws at each tier",
         true,
         true,
         true,
         {0, 0},
         {0, 0}},
        {"noads", "plays as greedy but never watches a video", false, true, true, {0, 0}, {0, 0}},
        {"casual",
         "plays as greedy in sessions of 3-8 minutes with 2-10 hours away between them",
         true,
         true,
         true,
         {3, 8},
         {2, 10}},
        {"idle",
         "a newcomer who follows the first-run guide, then only answers pop-ups (free takes)",
         false,
         false,
         false,
         {0, 0},
         {0, 0}},
    };
    return styles;
}

const BotStyle* FindBotStyle(std::string_view name) {
    for (const BotStyle& style : BotStyles()) {
        if (style.name == name) {
            return &style;
        }
    }
    return nullptr;
}

PlayerRun PlayOne(const BotStyle& style, const PlayOptions& options, int index,
                  const std::function<void()>& onMinute) {
    BotPlayer bot(style, options, index);
    return bot.Play(onMinute);
}

}  // namespace quox::sim
