/*
 * Drags heroes across a running board with pointer input and checks each outcome: move, swap,
 * merge, refusal and sale. A drop settles the cells, the player and the saved record at once,
 * while the merge effect and the flying red packet only show the result later, so many tests look
 * both right after the drop and some frames on. Consecutive drags must be spaced by
 * PackageGrid::DragGuardSeconds; Drag waits this out itself, whereas tests that call DragTo wait
 * by hand. Tests with several rounds reset the world and the store between them.
 */
#include "BoardTestSupport.h"

#include "save/ERewardType.h"
#include "save/SevenGoalData.h"
#include "tables/HeroTbl.h"

namespace quox::board_test {

namespace {

using PackageGridDragTest = BoardFixture;

// Gives 0 when the player has no such task, so an expected count of 1 also proves that the entry
// exists.
int TaskCount(const PlayerData& p, const std::string& id) {
    for (const TaskItemData& task : p.TaskData.Tasks) {
        if (task.TaskId == id) {
            return task.Count;
        }
    }
    return 0;
}

int GoalProgress(PlayerData& p, int type) {
    return p.SevenGoalDatas.GetTaskProgress(type, 1);
}

TEST_F(PackageGridDragTest, DropOnAnEmptyCellMovesTheHero) {
    Start(WithCells({{0, {ItemType::Item, 4}}}));
    Drag(0, 5);
    EXPECT_EQ(CellText(0), "Cell:0");
    EXPECT_EQ(CellText(5), "Item:4");
    // Comparing the whole map also shows that slot 0 was hidden, as a hidden slot has no entry.
    EXPECT_EQ(lane.shown, (std::map<int, int>{{5, 4}}));
    const PlayerData saved = Saved();
    // The emptied cell keeps an entry in the record; SavedCell would answer "none" if it had been
    // removed.
    EXPECT_EQ(SavedCell(saved, 0), "Cell:0");
    EXPECT_EQ(SavedCell(saved, 5), "Item:4");
}

TEST_F(PackageGridDragTest, DropOnAnotherLevelSwapsTheHeroes) {
    Start(WithCells({{0, {ItemType::Item, 2}}, {5, {ItemType::Item, 5}}}));
    Drag(0, 5);
    EXPECT_EQ(CellText(0), "Item:5");
    EXPECT_EQ(CellText(5), "Item:2");
    // The lane has to follow the swap in both slots, not just in the target.
    EXPECT_EQ(lane.shown, (std::map<int, int>{{0, 5}, {5, 2}}));
    EXPECT_EQ(SavedCell(Saved(), 5), "Item:2");
    EXPECT_TRUE(shown.empty());
}

TEST_F(PackageGridDragTest, MergeOfTwoLevelThreeHeroesIsSavedAtTheDropAndShownAfterTheEffect) {
    Start(WithCells({{2, {ItemType::Item, 3}}, {6, {ItemType::Item, 3}}}));
    // The starting values are noted because the checks below are on differences and do not assume
    // that a new player starts at zero.
    const int exp = Player().Exp;
    const int64_t money = Player().Money;
    const int composed = GoalProgress(Player(), SevenGoalType::Compose);
    Drag(2, 6);

    // The source is empty and the target at level 4 at once, and both are saved: the
    // effect only shows the level 3 pictures joining, the badge and the lane still at 3.
    EXPECT_EQ(CellText(2), "Cell:0");
    EXPECT_EQ(lane.Slot(2), 0);
    EXPECT_EQ(CellText(6), "Item:4");
    EXPECT_EQ(SavedCell(Saved(), 6), "Item:4");
    EXPECT_EQ(Cell(6).LevelLabel->text, "3");
    EXPECT_EQ(lane.Slot(6), 3);
    EXPECT_TRUE(Cell(6).MergeEff->ActiveSelf());
    EXPECT_EQ(Cell(6).Image1->sprite, "hero_3");
    EXPECT_EQ(Cell(6).Image2->sprite, "hero_3");
    EXPECT_EQ(Player().Exp, exp + 2);  // "LevelUpExp_3"
    EXPECT_EQ(TaskCount(Player(), "d_merge"), 1);
    EXPECT_EQ(GoalProgress(Player(), SevenGoalType::Compose), composed + 1);
    EXPECT_EQ(Player().Level, 5);  // not a new top level
    EXPECT_EQ(SavedCell(Saved(), 2), "Cell:0");

    // At 60 frames a second this is 15 frames and the next run is 6, so the effect must still be
    // running after 0.25 s and be over by 0.35 s.
    Run(0.25f);
    EXPECT_EQ(Cell(6).LevelLabel->text, "3");
    Run(0.1f);
    EXPECT_EQ(CellText(6), "Item:4");
    EXPECT_FALSE(Cell(6).MergeEff->ActiveSelf());
    EXPECT_EQ(Cell(6).LevelLabel->text, "4");
    EXPECT_EQ(Cell(6).ItemImage->sprite, "hero_4");
    EXPECT_EQ(lane.Slot(6), 4);
    EXPECT_EQ(lane.calls.back(), "LevelUpHero 6");
    // The red packet flew from the target; its money was paid and saved at the drop, the
    // landing only shows it.
    ASSERT_EQ(page.flights.size(), 1u);
    EXPECT_EQ(page.flights[0].start, Cell(6).WorldPosition());
    // The money range comes from the row of the player's top level, which is still 5, not from the
    // level of the merged heroes.
    auto row = TableManager::GetConfig<HeroTbl, HeroConfig>(5);
    ASSERT_TRUE(row);
    const int64_t paid = Player().Money - money;
    EXPECT_GE(paid, row->MergeFlyRedPocketMin);
    EXPECT_LE(paid, row->MergeFlyRedPocketMax);
    EXPECT_EQ(Saved().Money, money + paid);
    EXPECT_TRUE(page.jumps.empty());
    // The landing reports the amount that was already paid, and the balance must not grow a second
    // time.
    page.LandAll();
    ASSERT_EQ(page.jumps.size(), 1u);
    EXPECT_EQ(page.jumps[0].first, paid);
    EXPECT_EQ(page.jumps[0].second, EGetMoneyType::Merge);
    EXPECT_EQ(Player().Money, money + paid);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PackageGridDragTest, NewTopLevelRaisesLowHeroesAndOffersEnergyOutsideAuditMode) {
    for (const bool audit : {false, true}) {
        SCOPED_TRACE(audit ? "audit" : "normal");
        // The recorded screens and the lane belong to the fixture and outlive the world, so the
        // first round's entries would otherwise count in the second. The store is emptied for the
        // same reason: the second round must begin with a new player, not with the one saved at
        // level 6.
        shown.clear();
        lane.shown.clear();
        bridge.inAudit = audit;
        world.reset();
        ClearStore();
        Start(WithCells({{0, {ItemType::Item, 5}},
                         {1, {ItemType::Item, 5}},
                         {2, {ItemType::Item, 1}},
                         {3, {ItemType::Item, 4}}}));
        const int exp = Player().Exp;
        Drag(0, 1);
        // Two level 5 heroes give a 6, above the player's 5, which makes it the new top level.
        EXPECT_EQ(Player().Level, 6);
        EXPECT_EQ(Player().Exp, exp + 2 + 15);       // "LevelUpExp_3" and "LevelUpExp_4"
        EXPECT_EQ(TaskCount(Player(), "a_lv5"), 5);  // set to the new level, capped
        EXPECT_EQ(TaskCount(Player(), "d_merge"), 1);
        const std::vector<ShownUI> energy = ShownNamed("ui_getEnergy");
        if (audit) {
            EXPECT_TRUE(energy.empty());
        } else {
            ASSERT_EQ(energy.size(), 1u);
            EXPECT_TRUE(ParamAt<bool>(energy[0].parameters, 0));
            EXPECT_EQ(ParamAt<int>(energy[0].parameters, 1), 5);
        }
        // Raised and saved with the merge, before the effect ends.
        EXPECT_EQ(CellText(1), "Item:6");
        EXPECT_EQ(CellText(2), "Item:2");  // row 6 buys from level 2
        // The floor of 2 lifts the level 1 hero in cell 2, while this one is already above it and
        // stays.
        EXPECT_EQ(CellText(3), "Item:4");
        EXPECT_EQ(lane.Slot(2), 2);
        // The buy drawn under the old floor is drawn again under the new one.
        EXPECT_GE(grid->CurrentBuyLevel(), 2);
        // Lets the merge effect finish, as the lane shows the new level in slot 1 only then.
        Run(0.35f);
        EXPECT_EQ(lane.Slot(1), 6);
        const PlayerData saved = Saved();
        EXPECT_EQ(saved.Level, 6);
        EXPECT_EQ(SavedCell(saved, 1), "Item:6");
        EXPECT_EQ(SavedCell(saved, 2), "Item:2");
    }
}

TEST_F(PackageGridDragTest, MergeRollsTheEnergyBonusOrElseTheMoneyPopUp) {
    // The energy bonus wins whenever it comes up.
    SetSettings({{"FreeEnergy", "9999"}});
    // The money roll is set to 100 as well, so the single energy screen below shows that energy is
    // tried first and ends the rolls.
    PatchHeroes([](nlohmann::json& row) { row["MergeRedPocketPro"] = 100; });
    Start(WithCells({{0, {ItemType::Item, 2}},
                     {1, {ItemType::Item, 2}},
                     {2, {ItemType::Item, 2}},
                     {3, {ItemType::Item, 2}}}));
    Drag(0, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "ui_getEnergy");
    EXPECT_TRUE(ParamAt<bool>(shown[0].parameters, 0));
    EXPECT_EQ(ParamAt<int>(shown[0].parameters, 1), 5);  // "MergeEnergy"

    CloseScreen();
    // The setting changes while the board is running and the next merge must already follow it, so
    // the board cannot keep the value from its start.
    SetSettings({{"FreeEnergy", "-1"}});
    Drag(2, 3);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].name, "ui_getmoney");
    // The merge of two 2s leaves the top level at 5, so that row gives the range.
    auto row = TableManager::GetConfig<HeroTbl, HeroConfig>(5);
    ASSERT_TRUE(row);
    const int amount = ParamAt<int>(shown[1].parameters, 0);
    EXPECT_GE(amount, row->MergeRedPocketMin);
    EXPECT_LE(amount, row->MergeRedPocketMax);
    EXPECT_EQ(ParamAt<EGetMoneyType>(shown[1].parameters, 1), EGetMoneyType::Merge);
}

TEST_F(PackageGridDragTest, TwoTopLevelHeroesLeaveOneAndAskForTheMaxLevelEnergy) {
    Start(WithCells({{0, {ItemType::Item, 72}}, {1, {ItemType::Item, 72}}},
                    [](PlayerData& p) { p.Level = 72; }));
    const int exp = Player().Exp;
    Drag(0, 1);
    EXPECT_EQ(CellText(0), "Cell:0");
    EXPECT_EQ(CellText(1), "Item:72");
    EXPECT_FALSE(Cell(1).MergeEff->ActiveSelf());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "ui_getEnergy");
    // The first parameter is an ERewardType here, while the merge bonus passes a bool in the same
    // place, so it must be read with the matching type.
    EXPECT_EQ(ParamAt<ERewardType>(shown[0].parameters, 0), ERewardType::MaxLevel);
    EXPECT_EQ(ParamAt<int>(shown[0].parameters, 1), 20);  // "MaxLevelEnergy"
    EXPECT_TRUE(page.flights.empty());
    EXPECT_EQ(Player().Exp, exp);
    EXPECT_EQ(Player().Level, 72);
    // Longer than a merge effect lasts, to show that no delayed level-up arrives.
    Run(0.5f);
    EXPECT_EQ(CellText(1), "Item:72");
    EXPECT_EQ(SavedCell(Saved(), 0), "Cell:0");
}

TEST_F(PackageGridDragTest, EachActionWritesTheRecordOnce) {
    // A merge counts its task and pays its money, a new top level sets its task count, a buy
    // counts its task: each of these saves on the way, and the record is written once.
    struct Case {
        const char* what;
        std::map<int, std::pair<ItemType, int>> cells;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"move", {{0, {ItemType::Item, 3}}}, [this] { Drag(0, 4); }},
        {"swap", {{0, {ItemType::Item, 3}}, {1, {ItemType::Item, 2}}}, [this] { Drag(0, 1); }},
        {"merge", {{0, {ItemType::Item, 3}}, {1, {ItemType::Item, 3}}}, [this] { Drag(0, 1); }},
        {"new top level", {{0, {ItemType::Item, 5}}, {1, {ItemType::Item, 5}}},
         [this] { Drag(0, 1); }},
        {"buy", {}, [this] { Tap(*grid->BuyBtn); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from an empty store and a new world, so neither cells nor write counts
        // depend on the case before.
        world.reset();
        ClearStore();
        Start(WithCells(c.cells));
        // The guard is waited out before the count is noted, which keeps anything written in that
        // time out of the result.
        Run(PackageGrid::DragGuardSeconds);
        const int writes = store.playerWrites;
        c.act();
        EXPECT_EQ(store.playerWrites, writes + 1);
        // What the record holds is what the board holds.
        const PlayerData saved = Saved();
        for (int i = 0; i < PackageGrid::CellCount; ++i) {
            // A cell without an entry would read "none" and fail, so the record must cover all the
            // cells, empty ones included.
            EXPECT_EQ(SavedCell(saved, i), CellText(i)) << i;
        }
        EXPECT_EQ(saved.Money, Player().Money);
        EXPECT_EQ(saved.Level, Player().Level);
        EXPECT_EQ(saved.Energy, Player().Energy);
    }
}

TEST_F(PackageGridDragTest, DropBackOnTheSameCellSavesNothingAndTheNextDragWorks) {
    Start(WithCells({{0, {ItemType::Item, 3}}}));
    Run(PackageGrid::DragGuardSeconds);
    const int writes = store.playerWrites;
    // The release point is off the centre but still on cell 0, so the hero is dropped onto itself.
    DragTo(Cell(0), Cell(0).WorldPosition() + Vec2{30, -30});
    EXPECT_EQ(store.playerWrites, writes);
    EXPECT_EQ(CellText(0), "Item:3");
    EXPECT_EQ(lane.Slot(0), 3);
    EXPECT_FALSE(grid->IsDraging());
    EXPECT_FALSE(grid->DragItem->ActiveSelf());

    // Shows that the earlier drop ended the drag properly and that a real move still costs one
    // write.
    Drag(0, 4);
    EXPECT_EQ(CellText(4), "Item:3");
    EXPECT_EQ(store.playerWrites, writes + 1);
}

TEST_F(PackageGridDragTest, ADragStartedWithinTheGuardIsIgnored) {
    Start(WithCells({{0, {ItemType::Item, 3}}}));
    Drag(0, 5);
    ASSERT_EQ(CellText(5), "Item:3");
    // Three frames after the previous start plus 0.25 s: within 0.6 s.
    Run(0.25f);
    // Uses DragTo because Drag would first wait until the guard had passed.
    DragTo(Cell(5), Cell(7).WorldPosition());
    EXPECT_EQ(CellText(5), "Item:3");
    EXPECT_EQ(CellText(7), "Cell:0");
    EXPECT_FALSE(grid->SellObj->ActiveSelf());
    // The same move succeeds once the guard is over, so the ignored attempt left nothing behind
    // that blocks it.
    Drag(5, 7);
    EXPECT_EQ(CellText(7), "Item:3");
}

TEST_F(PackageGridDragTest, DropsThatCannotApplyLeaveTheHeroWhereItWas) {
    Start(WithCells({{0, {ItemType::Item, 3}}, {1, {ItemType::Bag, 0}}, {2, {ItemType::Box, 0}}}));
    // An open screen keeps the box closed meanwhile.
    UIManager::Instance()->ShowUI("ui_getmoney", {1, EGetMoneyType::Board});
    // The screen opened by hand was recorded too; it is removed so that the last check sees just
    // what the drops asked for.
    shown.clear();
    struct Case {
        const char* what;
        std::function<Vec2()> dropAt;
        bool saves;
    };
    // A refused drop on a bag, on a box or on nothing still writes the record once, though no cell
    // has changed. A release over the buy button writes nothing.
    const std::vector<Case> cases = {
        {"red bag",
         [&] {
             return Cell(1).WorldPosition() + Vec2{0, 60};
         },
         true},
        {"box", [&] { return Cell(2).WorldPosition(); }, true},
        {"nothing",
         [] {
             return Vec2{0, 500};
         },
         true},
        {"buy button", [&] { return grid->BuyBtn->WorldPosition(); }, false},
    };
    // The cases share one board, so each depends on the hero being back in cell 0 after the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(PackageGrid::DragGuardSeconds);
        const int writes = store.playerWrites;
        DragTo(Cell(0), c.dropAt());
        EXPECT_EQ(CellText(0), "Item:3");
        EXPECT_EQ(lane.Slot(0), 3);
        EXPECT_EQ(CellText(1), "Bag:0");
        EXPECT_EQ(CellText(2), "Box:0");
        EXPECT_EQ(store.playerWrites, writes + (c.saves ? 1 : 0));
    }
    // A box holds no hero yet: it is not dragged.
    Run(PackageGrid::DragGuardSeconds);
    DragTo(Cell(2), Cell(5).WorldPosition());
    EXPECT_EQ(CellText(2), "Box:0");
    EXPECT_EQ(CellText(5), "Cell:0");
    EXPECT_TRUE(shown.empty());
}

TEST_F(PackageGridDragTest, DraggingOutlinesTheMergePartnersAndShowsTheSellZone) {
    Start(WithCells({{0, {ItemType::Item, 3}},
                     {1, {ItemType::Item, 3}},
                     {2, {ItemType::Item, 4}},
                     {3, {ItemType::Bag, 0}},
                     {4, {ItemType::Item, 3}}}));
    Run(PackageGrid::DragGuardSeconds);
    const Vec2 start = ScreenOf(Cell(0));
    // The button stays down until the release further below, so these checks see the board in the
    // middle of a drag.
    world->PointerDown(start);
    world->PointerMove(start + Vec2{0, 40});
    world->PointerMove(world->WorldToScreen(Cell(9).WorldPosition()));
    world->Step(kDt);
    EXPECT_TRUE(grid->IsDraging());
    EXPECT_TRUE(grid->SellObj->ActiveSelf());
    EXPECT_TRUE(grid->DragItem->ActiveSelf());
    EXPECT_EQ(grid->DragImage->sprite, "hero_3");
    EXPECT_NEAR(grid->DragItem->WorldPosition().x, Cell(9).WorldPosition().x, 0.01);
    EXPECT_NEAR(grid->DragItem->WorldPosition().y, Cell(9).WorldPosition().y, 0.01);
    EXPECT_TRUE(Cell(0).ItemImage->ActiveSelf());  // the dragged cell keeps its hero
    for (int i = 0; i < 12; ++i) {
        // Cells 1 and 4 hold the dragged level 3. The level 4 hero, the bag, the empty cells and
        // the dragged cell itself get no outline.
        EXPECT_EQ(Cell(i).OutLine->ActiveSelf(), i == 1 || i == 4) << i;
    }
    world->PointerUp(world->WorldToScreen(Cell(9).WorldPosition()));
    world->Step(kDt);
    EXPECT_EQ(CellText(9), "Item:3");
    EXPECT_FALSE(grid->SellObj->ActiveSelf());
    EXPECT_FALSE(grid->DragItem->ActiveSelf());
    // The release must clear the outlines along with the sell zone and the drag picture.
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(Cell(i).OutLine->ActiveSelf()) << i;
    }
}

TEST_F(PackageGridDragTest, SaleAsksForTheMoneyPopUpWhoseCallbacksSellOrRestore) {
    Start(WithCells({{0, {ItemType::Item, 7}}, {1, {ItemType::Item, 9}}}));
    Run(PackageGrid::DragGuardSeconds);
    DragTo(Cell(0), grid->SellObj->WorldPosition());
    ASSERT_EQ(shown.size(), 1u);
    // This refers to an element of shown, so it holds only as long as no further screen is
    // recorded.
    const UIParams& sale = shown[0].parameters;
    EXPECT_EQ(shown[0].name, "ui_getmoney");
    ASSERT_EQ(sale.size(), 5u);
    // The amount on offer is the hero's level, 7.
    EXPECT_EQ(ParamAt<int>(sale, 0), 7);
    EXPECT_EQ(ParamAt<EGetMoneyType>(sale, 1), EGetMoneyType::Sell);
    EXPECT_FALSE(ParamAt<UIAction>(sale, 4));  // no take by video
    EXPECT_EQ(CellText(0), "Item:7");  // nothing sold before the money is collected

    // Closing is tried first because it must leave the hero in place for the collecting callback
    // to sell.
    ParamAt<UIAction>(sale, 2)();  // closed: the hero stays
    EXPECT_EQ(CellText(0), "Item:7");
    ParamAt<UIAction>(sale, 3)();  // collected: the hero is gone and the board saved
    EXPECT_EQ(CellText(0), "Cell:0");
    EXPECT_EQ(lane.Slot(0), 0);
    EXPECT_EQ(SavedCell(Saved(), 0), "Cell:0");
    // The sale empties the dragged cell alone.
    EXPECT_EQ(CellText(1), "Item:9");
}

TEST_F(PackageGridDragTest, NothingIsSoldInAuditMode) {
    bridge.inAudit = true;
    Start(WithCells({{0, {ItemType::Item, 7}}}));
    Run(PackageGrid::DragGuardSeconds);
    DragTo(Cell(0), grid->SellObj->WorldPosition());
    // Without the pop-up there is no callback that could sell the hero, so it stays on both the
    // board and the lane.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(CellText(0), "Item:7");
    EXPECT_EQ(lane.Slot(0), 7);
}

}  // namespace

}  // namespace quox::board_test
