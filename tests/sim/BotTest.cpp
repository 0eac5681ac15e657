// The bots' dead ends, the report over the players and the play command's workers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/BotPlayer.h"
#include "app/sim/PlayReport.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace quox::sim {
namespace {

// A pop-up whose only button, named buttonName, does nothing.
class TrapView final : public UIBase {
public:
    // The button gets no click listener here, so pressing it changes nothing; a test that wants it
    // to work adds a listener to the finished view.
    TrapView(std::string name, const std::string& buttonName) : UIBase(std::move(name)) {
        AddButton(*this, buttonName, "", {0, 0}, {200, 100});
    }
};

// Each case plays three minutes with the trap screen opened by the prelude, then reads the dead
// end that PlayOne recorded.
TEST(Bot, APopUpItCannotGetPastIsADeadEndNamedAfterTheScreen) {
    struct Case {
        const char* screen;
        const char* button;
        const char* what;
    };
    // The first trap has no button called CloseBtn, the second has one that does nothing; both
    // must end in the same complaint.
    const Case cases[] = {
        {"ui_trapnoclose", "TakeBtn", "cannot close"},
        {"ui_trapdeadclose", "CloseBtn", "cannot close"},
    };
    for (const Case& c : cases) {
        const std::string screen = c.screen;
        const std::string button = c.button;
        // The lambda captures copies of the two strings, so the factory holds its own when the
        // screen is opened during PlayOne.
        ASSERT_TRUE(UIManager::Register(screen, [screen, button]() -> std::unique_ptr<UIBase> {
            return std::make_unique<TrapView>(screen, button);
        }));
        PlayOptions options;
        options.minutes = 3;
        options.prelude = {"guide stop", "show " + screen};
        const PlayerRun run = PlayOne(*FindBotStyle("greedy"), options, 0, nullptr);
        // Unregistering comes before the assertions because a failed ASSERT leaves the test at
        // once and would keep the trap registered for later tests.
        UIManager::Unregister(screen);
        ASSERT_TRUE(run.deadEnd) << screen;
        EXPECT_EQ(run.deadEnd->screen, screen);
        EXPECT_NE(run.deadEnd->what.find(c.what), std::string::npos) << run.deadEnd->what;
        // The run lasts three minutes, so a bound of two shows that the bot gave up on the screen
        // itself and not because time ran out.
        EXPECT_LT(run.deadEnd->minute, 2) << screen;
    }
}

TEST(Bot, AScreenTheBotDoesNotKnowIsClosedThroughItsCloseButton) {
    const std::string screen = "ui_newfeature";
    ASSERT_TRUE(UIManager::Register(screen, [screen]() -> std::unique_ptr<UIBase> {
        auto view = std::make_unique<TrapView>(screen, "CloseBtn");
        // This listener is the only difference from the dead CloseBtn trap above, so the bot's
        // success here depends on the click really closing the screen.
        view->FindAs<Button>("CloseBtn")->onClick.AddListener([] {
            UIManager::Instance()->CloseUI();
        });
        return view;
    }));
    PlayOptions options;
    options.minutes = 2;
    options.prelude = {"guide stop", "show " + screen};
    const PlayerRun run = PlayOne(*FindBotStyle("greedy"), options, 0, nullptr);
    UIManager::Unregister(screen);
    EXPECT_FALSE(run.deadEnd);
    // This asks whether the screen has an entry at all, which proves the pop-up was met; without
    // it the test could pass on a screen that never opened.
    EXPECT_EQ(run.popupsByScreen.count(screen), 1u);
    ASSERT_FALSE(run.samples.empty());
    EXPECT_GT(run.samples.back().topHero, 2) << "the bot played on after closing it";
}

// Builds a player with fixed figures, so that only the index and the withdrawals, pairs of tier
// and minute, differ between runs.
PlayerRun Reached(int index, std::vector<std::pair<int, double>> withdrawals) {
    PlayerRun run;
    run.index = index;
    run.samples = {{0, 0, 0, 1, 1, 1, 40, 0, 0, 0}, {10, 5000, 4, 9, 8, 5, 12, 4, 1, 20}};
    // Prices run parallel to withdrawals, one per entry. The size has to be read before the next
    // line moves the list away.
    run.withdrawalPrices.assign(withdrawals.size(), 2);
    run.withdrawals = std::move(withdrawals);
    run.videos = 4;
    run.moneyEarned = 5000;
    run.longestLevel = 3;
    run.longestLevelMinutes = 2.5;
    return run;
}

TEST(PlayReport, ThePlayersWhoNeverReachATierCountInTheMedian) {
    // First-tier minutes are 5, 12 and never. Counting never as later than any minute puts 12 in
    // the middle, while the median of those who reached it is (5 + 12) / 2 = 8.5.
    std::vector<PlayerRun> runs = {Reached(0, {{1, 5}}), Reached(1, {{1, 12}, {2, 30}}),
                                   Reached(2, {})};
    PlayRunInfo info{"greedy", {}, 3, 1, 2};
    Json summary = Summarize(info, runs);
    EXPECT_EQ(summary["first_tier_minutes"]["median"], 12);
    EXPECT_EQ(summary["first_tier_minutes"]["players"], 2);
    EXPECT_EQ(summary["first_tier_minutes"]["reached"]["median"], 8.5);
    EXPECT_EQ(summary["players_per_tier"]["1"], 2);
    EXPECT_EQ(summary["players_per_tier"]["2"], 1);
    // Four videos for half a yuan each.
    EXPECT_EQ(summary["videos_per_yuan"], 8);

    // Two of three never reaching it: no median to tell.
    runs[1].withdrawals.clear();
    // Cleared along with the withdrawals to keep both lists the same length. The order is now 5,
    // never, never, so the middle player has no minute and the median is null.
    runs[1].withdrawalPrices.clear();
    summary = Summarize(info, runs);
    EXPECT_TRUE(summary["first_tier_minutes"]["median"].is_null());
    EXPECT_TRUE(summary["dead_ends"].empty());
}

TEST(PlayReport, AWorkerHandsItsPlayerOverWhole) {
    PlayerRun run = Reached(4, {{1, 7.5}});
    run.defeatMinutes = {1.5, 3};
    run.popupsByScreen = {{"ui_getmoney", 3}};
    run.deadEnd = DeadEnd{4.25, "ui_trap", "a screen the bot does not know that it cannot close"};
    // Going through dumped text, not just the Json object, also tests that the values survive
    // being written and parsed.
    const PlayerRun back = RunFromJson(Json::parse(RunToJson(run).dump()));
    EXPECT_EQ(RunToJson(back), RunToJson(run));
    ASSERT_TRUE(back.deadEnd);
    EXPECT_EQ(back.deadEnd->screen, "ui_trap");
}

TEST(PlayReport, TheReportHoldsSeriesSummaryPlotsAndPage) {
    const fs::path dir = fs::temp_directory_path() / "quox-play-report-test";
    // A failed ASSERT skips the removal at the end, so leftovers of an earlier run are cleared
    // first.
    fs::remove_all(dir);
    PlayerRun dead = Reached(1, {});
    // The angle brackets and ampersand are there to check that the page escapes the text of a dead
    // end.
    dead.deadEnd = DeadEnd{3, "ui_trap", "<stuck> & gone"};
    const std::vector<PlayerRun> runs = {Reached(0, {{1, 6}}), dead};
    PlayRunInfo info{"greedy", {}, 2, 1, 1};
    std::string error;
    ASSERT_TRUE(WriteReport(dir.string(), info, runs, &error)) << error;
    // The number in the file name is the player's index, counted from 0 and padded to four digits,
    // so this is the dead-end player.
    std::ifstream csv(dir / "players" / "player_0001.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header,
              "minute,money,ad_coins,top_hero_level,battle_level,player_level,energy,videos,"
              "withdrawals,popups");
    for (const char* file : {"summary.json", "money.png", "battle_level.png", "top_hero_level.png",
                             "first_tier.png", "videos_per_yuan.png"}) {
        // file_size throws when the file does not exist, so a missing file fails the test just as
        // an empty one does.
        EXPECT_GT(fs::file_size(dir / file), 0u) << file;
    }
    std::stringstream page;
    page << std::ifstream(dir / "index.html").rdbuf();
    EXPECT_NE(page.str().find("<img src=\"first_tier.png\""), std::string::npos);
    EXPECT_NE(page.str().find("&lt;stuck&gt; &amp; gone"), std::string::npos);
    fs::remove_all(dir);
}

// The money column of a player's CSV.
std::vector<int64_t> MoneyColumn(const fs::path& csv) {
    std::ifstream in(csv);
    std::vector<int64_t> money;
    std::string line;
    // Drops the header line, which holds no number to convert.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // Money is the second column. The text after the first comma is parsed up to the next one,
        // so "10,5000,4" gives 5000.
        money.push_back(std::stoll(line.substr(line.find(',') + 1)));
    }
    return money;
}

// Plays the same seed once through the command with two jobs and once in this process, then
// compares each player's money sample by sample.
TEST(PlayCommand, WorkerProcessesPlayWhatOneProcessPlays) {
    const fs::path dir = fs::temp_directory_path() / "quox-play-jobs-test";
    fs::remove_all(dir);
    // The command names no bot, so matching the greedy runs below also relies on greedy being its
    // default. Single quotes keep paths with spaces whole in the shell.
    const std::string command = std::string("'") + QUOX_BINARY_DIR +
                                "/quox-sim' play --minutes 3 --players 3 --jobs 2 --seed 7 "
                                "--report '" +
                                dir.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream summary;
    summary << std::ifstream(dir / "summary.json").rdbuf();
    EXPECT_EQ(Json::parse(summary.str())["players"], 3);
    PlayOptions options;
    options.minutes = 3;
    options.seed = 7;
    for (int i = 0; i < 3; ++i) {
        const PlayerRun run = PlayOne(*FindBotStyle("greedy"), options, i, nullptr);
        std::vector<int64_t> money;
        for (const PlaySample& sample : run.samples) {
            money.push_back(sample.money);
        }
        char name[32];
        std::snprintf(name, sizeof name, "player_%04d.csv", i);
        // Comparing whole vectors also catches a missing or extra sample, not only a differing
        // amount.
        EXPECT_EQ(MoneyColumn(dir / "players" / name), money) << "player " << i;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quox::sim
