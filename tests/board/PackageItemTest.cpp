/*
 * Follows single cells through what they do themselves: a box opening into a hero, a red bag
 * tapped for money, and the merge effect. A tap on a bag is checked by the screen request kept in
 * shown, whose parameters carry the amount and the actions. The bag leaves the cell when a take
 * action is called, not when the screen closes.
 */
#include "BoardTestSupport.h"

namespace quox::board_test {

namespace {

using PackageItemTest = BoardFixture;

TEST_F(PackageItemTest, BoxOpensHalfASecondAfterItWasPlacedIntoAHeroBelowTheTopLevel) {
    // The hero is seven levels below the top level but at least level 1: 20 gives 13, 9 gives 2, 8
    // gives 1, and 1 would give -6 and is raised to 1.
    struct Case {
        int topLevel;
        int opensAt;
    };
    for (const Case& c : {Case{8, 1}, Case{9, 2}, Case{20, 13}, Case{1, 1}}) {
        SCOPED_TRACE("top level " + std::to_string(c.topLevel));
        world.reset();
        ClearStore();
        // The lane record outlives the world, so the hero of the previous case has to be cleared
        // by hand.
        lane.shown.clear();
        Start(WithCells({{4, {ItemType::Box, 0}}}, [&c](PlayerData& p) { p.Level = c.topLevel; }));
        EXPECT_TRUE(Cell(4).LibaoImage->ActiveSelf());
        EXPECT_FALSE(Cell(4).LevelObj->ActiveSelf());
        Run(0.45f);
        EXPECT_EQ(CellText(4), "Box:0");
        Run(0.1f);
        EXPECT_EQ(CellText(4), "Item:" + std::to_string(c.opensAt));
        EXPECT_FALSE(Cell(4).LibaoImage->ActiveSelf());
        EXPECT_EQ(Cell(4).LevelLabel->text, std::to_string(c.opensAt));
        EXPECT_EQ(lane.Slot(4), c.opensAt);
        EXPECT_EQ(SavedCell(Saved(), 4), "Item:" + std::to_string(c.opensAt));
    }
}

TEST_F(PackageItemTest, BoxWaitsWhileAScreenIsOpenAndOpensHalfASecondAfterItCloses) {
    Start();
    UIManager::Instance()->ShowUI("ui_getmoney", {1, EGetMoneyType::Board});
    Container().AddBox(1);
    Run(3);
    EXPECT_EQ(CellText(0), "Box:0");
    CloseScreen();
    // The three seconds under the screen count for nothing: the half second starts at closing, so
    // 0.45 s is too early and 0.55 s is enough.
    Run(0.45f);
    EXPECT_EQ(CellText(0), "Box:0");
    Run(0.1f);
    EXPECT_EQ(CellText(0), "Item:1");  // top level 5: max(1, 5 − 7)
}

TEST_F(PackageItemTest, RedBagTapDrawsItsAmountByTheNumberOfBagsOnTheBoard) {
    // Each range holds one amount; the maximum is excluded.
    SetSettings({{"RedBagMoreMin", "150"},
                 {"RedBagMoreMax", "151"},
                 {"RedBagLessMin", "30"},
                 {"RedBagLessMax", "31"}});
    struct Case {
        int bags;
        int amount;
    };
    // One or two bags draw from the RedBagMore range, three or five from RedBagLess. From 150 up
    // to an excluded 151, the one possible amount is 150.
    for (const Case& c : {Case{1, 150}, Case{2, 150}, Case{3, 30}, Case{5, 30}}) {
        SCOPED_TRACE(std::to_string(c.bags) + " bags");
        world.reset();
        ClearStore();
        shown.clear();
        std::map<int, std::pair<ItemType, int>> cells;
        for (int i = 0; i < c.bags; ++i) {
            cells[i + 2] = {ItemType::Bag, 0};
        }
        Start(WithCells(cells));
        Tap(*Cell(2).TopImage);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].name, "ui_getmoney");
        const UIParams& p = shown[0].parameters;
        ASSERT_EQ(p.size(), 5u);
        EXPECT_EQ(ParamAt<int>(p, 0), c.amount);
        EXPECT_EQ(ParamAt<EGetMoneyType>(p, 1), EGetMoneyType::Board);
        EXPECT_FALSE(ParamAt<UIAction>(p, 2));  // closing keeps the bag
        EXPECT_TRUE(ParamAt<UIAction>(p, 3));
        EXPECT_TRUE(ParamAt<UIAction>(p, 4));
    }
}

TEST_F(PackageItemTest, EqualRedBagBoundsGiveTheMinimum) {
    SetSettings({{"RedBagMoreMin", "77"}, {"RedBagMoreMax", "77"}});
    Start(WithCells({{0, {ItemType::Bag, 0}}}));
    // A range from 77 to an excluded 77 is empty, so the minimum has to be the answer. With one
    // bag the RedBagMore settings apply.
    Tap(*Cell(0).TopImage);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(ParamAt<int>(shown[0].parameters, 0), 77);
}

TEST_F(PackageItemTest, CollectedRedBagEmptiesTheCellAndAClosedPopUpKeepsIt) {
    Start(WithCells({{0, {ItemType::Bag, 0}}, {1, {ItemType::Item, 3}}}));
    Tap(*Cell(0).TopImage);
    ASSERT_EQ(shown.size(), 1u);
    CloseScreen();
    EXPECT_EQ(CellText(0), "Bag:0");
    EXPECT_TRUE(Cell(0).TopImage->raycastTarget);

    Tap(*Cell(0).TopImage);
    ASSERT_EQ(shown.size(), 2u);
    const int writes = store.playerWrites;
    ParamAt<UIAction>(shown[1].parameters, 4)();  // the ad-doubled take collects the same way
    EXPECT_EQ(CellText(0), "Cell:0");
    EXPECT_FALSE(Cell(0).TopImage->ActiveSelf());
    // The emptied cell's image must stop taking taps, otherwise the collected bag could be opened
    // again.
    EXPECT_FALSE(Cell(0).TopImage->raycastTarget);
    EXPECT_GT(store.playerWrites, writes);
    EXPECT_EQ(SavedCell(Saved(), 0), "Cell:0");
    EXPECT_EQ(CellText(1), "Item:3");

    // A tap on a hero opens nothing.
    CloseScreen();
    Tap(Cell(1));
    Tap(Cell(0));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(PackageItemTest, MergeEffectShowsTheLevelReachedAfterPointThreeSeconds) {
    Start(WithCells({{3, {ItemType::Item, 4}}}));
    // Saved first, so that the record holds level 4 to compare with at the end.
    Container().RefreshPackageDic();
    bool finished = false;
    Cell(3).ShowMerge(5, [&] { finished = true; });
    EXPECT_TRUE(Cell(3).PlayingEff());
    EXPECT_EQ(Cell(3).Image1->sprite, "hero_4");
    EXPECT_EQ(Cell(3).LevelLabel->text, "4");
    // The board hidden for a moment does not lose the level.
    grid->SetActive(false);
    // The hidden 0.2 s count: with the 0.15 s that follow they make 0.35 s, past the 0.3 s of the
    // effect, which 0.15 s alone would not reach.
    Run(0.2f);
    grid->SetActive(true);
    EXPECT_FALSE(finished);
    Run(0.15f);
    EXPECT_TRUE(finished);
    EXPECT_EQ(CellText(3), "Item:5");
    EXPECT_EQ(Cell(3).LevelLabel->text, "5");
    EXPECT_EQ(lane.Slot(3), 5);
    // The effect is only a picture: it saves nothing and the board keeps what it holds.
    EXPECT_EQ(SavedCell(Saved(), 3), "Item:4");
    EXPECT_EQ(Container().GetBoard()[3], BoardCell::Hero(4));
}

}  // namespace

}  // namespace quox::board_test
