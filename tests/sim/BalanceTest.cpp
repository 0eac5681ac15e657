// Balance checks of the shipped data: short bot runs with a fixed seed through the real game.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/sim/BotPlayer.h"
#include "app/sim/PlayReport.h"

namespace quox::sim {
namespace {

std::vector<PlayerRun> PlayAll(const char* bot, int players, double minutes) {
    const BotStyle* style = FindBotStyle(bot);
    EXPECT_NE(style, nullptr) << bot;
    PlayOptions options;
    options.minutes = minutes;
    options.seed = 7;
    std::vector<PlayerRun> runs;
    for (int i = 0; i < players && style != nullptr; ++i) {
        runs.push_back(PlayOne(*style, options, i, nullptr));
    }
    return runs;
}

void ExpectNoDeadEnd(const std::vector<PlayerRun>& runs, const char* bot) {
    for (const PlayerRun& run : runs) {
        EXPECT_FALSE(run.deadEnd) << bot << " player " << run.index << " stopped on "
                                  << run.deadEnd->screen << " at minute " << run.deadEnd->minute
                                  << ": " << run.deadEnd->what;
    }
}

TEST(Balance, GreedyReachesTheFirstTierInTimeAndNoLevelHoldsIt) {
    const std::vector<PlayerRun> runs = PlayAll("greedy", 6, 30);
    ExpectNoDeadEnd(runs, "greedy");
    PlayRunInfo info{"greedy", {}, 6, 1, 0};
    info.options.minutes = 30;
    const Json summary = Summarize(info, runs);
    const Json& median = summary["first_tier_minutes"]["median"];
    ASSERT_FALSE(median.is_null()) << "the median greedy player never reached the first tier";
    EXPECT_GE(median.get<double>(), 8);
    EXPECT_LE(median.get<double>(), 25);
    for (const PlayerRun& run : runs) {
        ASSERT_FALSE(run.withdrawals.empty());
        EXPECT_EQ(run.withdrawals.front().first, 1) << "the first withdrawal is tier 1";
        EXPECT_LE(run.longestLevelMinutes, 10)
            << "battle level " << run.longestLevel << " held player " << run.index;
    }
}

TEST(Balance, NoadsNeverReachesATierThatNeedsAdCoins) {
    const std::vector<PlayerRun> runs = PlayAll("noads", 3, 30);
    ExpectNoDeadEnd(runs, "noads");
    for (const PlayerRun& run : runs) {
        EXPECT_EQ(run.videos, 0) << "player " << run.index;
        for (size_t i = 0; i < run.withdrawals.size(); ++i) {
            EXPECT_EQ(run.withdrawalPrices[i], 0)
                << "player " << run.index << " reached tier " << run.withdrawals[i].first;
        }
    }
}

TEST(Balance, CasualPlayersMeetNoDeadEnd) {
    ExpectNoDeadEnd(PlayAll("casual", 2, 20), "casual");
}

// The first five minutes: a newcomer who does the guide's steps and nothing more (idle), and
// one who goes on buying and merging (greedy), win the first three levels, and defeats come
// no faster than a player can answer the defeat pop-up.
TEST(Balance, GuideFollowersWinTheFirstThreeLevelsAndDefeatsComeSlowly) {
    constexpr double kAnswerMinutes = 0.5;
    for (const char* bot : {"idle", "greedy"}) {
        for (const PlayerRun& run : PlayAll(bot, 4, 5)) {
            EXPECT_FALSE(run.deadEnd) << bot;
            EXPECT_GE(run.levelsWonInFiveMinutes, 3) << bot << " player " << run.index;
            for (size_t i = 1; i < run.defeatMinutes.size(); ++i) {
                EXPECT_GE(run.defeatMinutes[i] - run.defeatMinutes[i - 1], kAnswerMinutes)
                    << bot << " player " << run.index << " lost at minute "
                    << run.defeatMinutes[i - 1] << " and again at " << run.defeatMinutes[i];
            }
        }
    }
}

}  // namespace
}  // namespace quox::sim
