/*
 * Plays a board through simulated seconds and checks what its timers do on their own: a red bag
 * arriving, energy refilling, and the merge and buy hints taking turns. Start builds the board
 * from a player record, Run advances the frames, and the checks read the cells, the player record
 * or the hint nodes. Loops over cases drop the old world before the next Start.
 */
#include "BoardTestSupport.h"

namespace quox::board_test {

namespace {

using PackageGridTimersTest = BoardFixture;

TEST_F(PackageGridTimersTest, RedBagComesOntoTheLowestFreeCellAfterItsPeriod) {
    Start(WithCells({{0, {ItemType::Item, 3}}}));
    // The period is drawn from a range, so the test reads the drawn value and steps around it:
    // with 100 s drawn, it looks at 99.5 s and again at 100.5 s.
    const float period = grid->MoneyItemMaxTime();
    EXPECT_GE(period, 90);   // "PackageMoneyTimeMin"
    EXPECT_LT(period, 151);  // "PackageMoneyTimeMax", excluded
    Run(period - 0.5f, 0.1f);
    EXPECT_EQ(Container().GetBagCount(), 0);
    Run(1, 0.1f);
    EXPECT_EQ(CellText(1), "Bag:0");
    EXPECT_TRUE(Cell(1).TopImage->ActiveSelf());
    EXPECT_EQ(Cell(1).TopImage->sprite, "ui_icon_hb_1");
    EXPECT_EQ(SavedCell(Saved(), 1), "Bag:0");
    EXPECT_GE(grid->MoneyItemMaxTime(), 90);
    EXPECT_LT(grid->MoneyItemMaxTime(), 151);
}

TEST_F(PackageGridTimersTest, NoRedBagDuringTheGuideInAuditModeOrOnAFullBoard) {
    std::map<int, std::pair<ItemType, int>> full;
    for (int i = 0; i < 12; ++i) {
        full[i] = {ItemType::Item, i + 1};
    }
    struct Case {
        const char* what;
        bool guide;
        bool audit;
        std::map<int, std::pair<ItemType, int>> cells;
    };
    const std::vector<Case> cases = {
        {"guide", true, false, {}},
        {"audit", false, true, {}},
        {"full board", false, false, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bridge.inAudit = c.audit;
        world.reset();
        ClearStore();
        Start(WithCells(c.cells, [&c](PlayerData& p) { p.InGuide = c.guide; }));
        // 160 s is longer than the longest possible period, just under 151 s, so a late bag would
        // still show up here.
        Run(160, 0.1f);
        EXPECT_EQ(Container().GetBagCount(), 0);
    }
}

TEST_F(PackageGridTimersTest, EnergyGrowsOnePointPerPeriodUpToTheCapOnly) {
    // Whole periods count: 30.1 s holds three, so 20 becomes 23. From 29, four periods add just
    // one point because of the cap, and 35, already above it, is neither raised nor cut back.
    struct Case {
        int start;
        float seconds;
        int expected;
    };
    // "CreateEnergyTime" 10 s, "MaxEnergy" 30.
    const std::vector<Case> cases = {
        {20, 9.9f, 20}, {20, 10.05f, 21}, {20, 30.1f, 23}, {29, 40.1f, 30}, {35, 30.1f, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " after " + std::to_string(c.seconds));
        world.reset();
        Start([&c](PlayerData& p) { p.Energy = c.start; });
        Run(c.seconds - kDt);  // the first frame ran in Start
        EXPECT_EQ(Player().Energy, c.expected);
    }
}

TEST_F(PackageGridTimersTest, MergeHintSlidesFromTheFirstPairAfterTheIdleTime) {
    Start(
        WithCells({{0, {ItemType::Item, 2}}, {1, {ItemType::Item, 3}}, {5, {ItemType::Item, 3}}}));
    Run(7.8f);
    EXPECT_FALSE(grid->MergeGuide->ActiveSelf());
    Run(0.3f);
    ASSERT_TRUE(grid->MergeGuide->ActiveSelf());
    EXPECT_FALSE(grid->BuyGuide->ActiveSelf());  // the merge hint goes first
    const Vec2 from = Cell(1).WorldPosition();
    const Vec2 to = Cell(5).WorldPosition();
    // The hand is already on its way, so later distances are measured from here: 0.5 s must add
    // 100 units to this one and take 100 off the way to the partner.
    const float travelled = Vec2::Distance(grid->MergeGuide->WorldPosition(), from);
    Run(0.5f);
    EXPECT_NEAR(Vec2::Distance(grid->MergeGuide->WorldPosition(), from), travelled + 100, 4);
    EXPECT_NEAR(Vec2::Distance(grid->MergeGuide->WorldPosition(), to),
                Vec2::Distance(from, to) - travelled - 100, 4);
    // Past the partner the hand starts over from the first hero.
    const float before = Vec2::Distance(grid->MergeGuide->WorldPosition(), from);
    ASSERT_GT(before, 100);
    // Runs the time left to the partner plus 0.06 s. Over 100 units away before and under 25 after
    // can only mean a restart.
    Run((Vec2::Distance(from, to) - before) / PackageGrid::MergeGuideSpeed + 0.06f);
    EXPECT_LT(Vec2::Distance(grid->MergeGuide->WorldPosition(), from), 25);

    // A drop hides it; the buy hint, idle for long, now takes the turn and keeps it.
    Drag(0, 4);
    // The level 2 hero went to an empty cell, so the pair in cells 1 and 5 is still there; the
    // drop alone hid the hint.
    EXPECT_FALSE(grid->MergeGuide->ActiveSelf());
    Run(0.1f);
    EXPECT_TRUE(grid->BuyGuide->ActiveSelf());
    Run(10);
    EXPECT_FALSE(grid->MergeGuide->ActiveSelf());
}

TEST_F(PackageGridTimersTest, BuyHintShowsAfterTheIdleTimeUntilTheNextBuy) {
    Start(WithCells({{0, {ItemType::Item, 4}}}));
    Run(7.8f);
    EXPECT_FALSE(grid->BuyGuide->ActiveSelf());
    Run(0.3f);
    EXPECT_TRUE(grid->BuyGuide->ActiveSelf());
    EXPECT_FALSE(grid->MergeGuide->ActiveSelf());
    Tap(*grid->BuyBtn);
    EXPECT_FALSE(grid->BuyGuide->ActiveSelf());
    // Without a reset of the idle time by the buy, the hint would return at once; 7.5 s stays
    // below the wait of about 8 s.
    Run(7.5f);
    EXPECT_FALSE(grid->BuyGuide->ActiveSelf());
}

TEST_F(PackageGridTimersTest, NoHintsAboveTheGuideLevelDuringTheGuideOrWithoutRoom) {
    std::map<int, std::pair<ItemType, int>> full;
    // Levels 1 to 12 all differ, so the full board offers neither a merge nor room for a new hero.
    for (int i = 0; i < 12; ++i) {
        full[i] = {ItemType::Item, i + 1};
    }
    struct Case {
        const char* what;
        int level;
        bool guide;
        std::map<int, std::pair<ItemType, int>> cells;
    };
    const std::vector<Case> cases = {
        {"level 9", 9, false, {{0, {ItemType::Item, 3}}, {1, {ItemType::Item, 3}}}},
        {"guide", 5, true, {{0, {ItemType::Item, 3}}, {1, {ItemType::Item, 3}}}},
        {"full board without pairs", 5, false, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        ClearStore();
        Start(WithCells(c.cells, [&c](PlayerData& p) {
            p.Level = c.level;
            p.InGuide = c.guide;
        }));
        Run(20, 0.1f);
        EXPECT_FALSE(grid->BuyGuide->ActiveSelf());
        EXPECT_FALSE(grid->MergeGuide->ActiveSelf());
    }
}

}  // namespace

}  // namespace quox::board_test
