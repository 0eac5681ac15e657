/*
 * Checks how the board's twelve cells and the saved player record stay in step through loading,
 * adding heroes and boxes, clearing cells and saving. New items go to the lowest free cell, and
 * boxes that find no room wait in a queue. CellText gives what a cell holds now, as kind and
 * level, while SavedCell reads the same from the stored record, so a change that was not saved
 * shows up.
 */
#include "BoardTestSupport.h"

namespace quox::board_test {

namespace {

using PackageItemContainerTest = BoardFixture;

TEST_F(PackageItemContainerTest, NewPlayerBoardIsEmptyAndFirstRefreshWritesEveryCellInOrder) {
    Start();
    ASSERT_EQ(grid->Cells.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Cell(i).Name(), std::to_string(i));
        EXPECT_EQ(Cell(i).Tag(), "cell");
        EXPECT_EQ(Cell(i).Index, i);
        EXPECT_EQ(CellText(i), "Cell:0");
        EXPECT_EQ(lane.Slot(i), 0);
    }
    // Building the board puts nothing into the record; the cells get there with the refresh below.
    EXPECT_TRUE(Player().ItemDatas.empty());

    Container().RefreshPackageDic();
    const PlayerData saved = Saved();
    ASSERT_EQ(saved.ItemDatas.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const PackageData& entry = saved.ItemDatas[static_cast<size_t>(i)];
        EXPECT_EQ(entry.index, i);
        EXPECT_EQ(entry.itemData.Index, i);
        EXPECT_EQ(entry.itemData.ItemType, ItemType::Cell);
        EXPECT_EQ(entry.itemData.Level, 0);
        EXPECT_EQ(entry.itemData.SubType, 0);
    }
}

TEST_F(PackageItemContainerTest, BoardIsRebuiltFromTheRecordAndOutsideEntriesAreKept) {
    Start(WithCells({{0, {ItemType::Item, 4}},
                     {3, {ItemType::Bag, 0}},
                     {7, {ItemType::Box, 0}},
                     {11, {ItemType::Item, 72}},
                     {12, {ItemType::Item, 9}},
                     {-1, {ItemType::Item, 9}}}));
    EXPECT_EQ(CellText(0), "Item:4");
    EXPECT_EQ(CellText(3), "Bag:0");
    EXPECT_EQ(CellText(11), "Item:72");
    // The lane gets heroes only: the red bag in cell 3 and the box in cell 7 leave no entry.
    EXPECT_EQ(lane.shown, (std::map<int, int>{{0, 4}, {11, 72}}));
    EXPECT_TRUE(Cell(0).LevelObj->ActiveSelf());
    EXPECT_EQ(Cell(0).LevelLabel->text, "4");
    EXPECT_EQ(Cell(0).ItemImage->sprite, "hero_4");
    EXPECT_TRUE(Cell(3).TopImage->ActiveSelf());
    EXPECT_TRUE(Cell(3).TopImage->raycastTarget);
    EXPECT_FALSE(Cell(3).LevelObj->ActiveSelf());

    // Four of the six loaded entries lie on the board and must be overwritten, not doubled: 12 + 2
    // gives 14, where appending would give 18.
    Container().RefreshPackageDic();
    const PlayerData saved = Saved();
    // Twelve cells plus the two entries of cells the board does not have, left as they were.
    EXPECT_EQ(saved.ItemDatas.size(), 14u);
    EXPECT_EQ(SavedCell(saved, 12), "Item:9");
    EXPECT_EQ(SavedCell(saved, -1), "Item:9");
    EXPECT_EQ(SavedCell(saved, 5), "Cell:0");
}

TEST_F(PackageItemContainerTest, AddItemFillsTheLowestEmptyCellAndAFullBoardToasts) {
    Start(WithCells({{1, {ItemType::Item, 2}}}));
    // Cell 1 is taken, so the two adds fill cells 0 and 2, and the loop below fills the nine from
    // 3 to 11.
    EXPECT_EQ(Container().AddItem(3, 0), &Cell(0));
    EXPECT_EQ(Container().AddItem(3, 0), &Cell(2));
    EXPECT_EQ(lane.Slot(2), 3);
    for (int i = 3; i < 12; ++i) {
        ASSERT_NE(Container().AddItem(1, 0), nullptr);
    }
    EXPECT_FALSE(Container().CheckPackageEmpty());
    EXPECT_EQ(Container().GetEmptyItem(), nullptr);

    EXPECT_EQ(Container().AddItem(1, 0), nullptr);
    ASSERT_NE(TipsView::Instance(), nullptr);
    EXPECT_TRUE(TipsView::Instance()->Showing());
    EXPECT_EQ(TipsView::Instance()->TipsText->text,
              LocalizationManager::Instance()->GetString("tips_fullPackage"));
    // A full board takes no red bag either, silently.
    Container().AddMoneyItem();
    EXPECT_EQ(Container().GetBagCount(), 0);
}

TEST_F(PackageItemContainerTest, TheBoardIsTheRewardScreensBoardWhileItLives) {
    Start(WithCells({{2, {ItemType::Bag, 0}}, {4, {ItemType::Bag, 0}}}));
    ASSERT_EQ(ctx.board, &Container());
    EXPECT_EQ(ctx.board->GetBagCount(), 2);
    ctx.board->AddBox(1);
    EXPECT_EQ(CellText(0), "Box:0");
    EXPECT_EQ(SavedCell(Saved(), 0), "Box:0");
    // The board dies with the world, and ctx.board must be cleared with it, or its users would
    // reach a destroyed board.
    world.reset();
    EXPECT_EQ(ctx.board, nullptr);
}

TEST_F(PackageItemContainerTest, LookupsOutsideTheBoardFindNothing) {
    Start();
    EXPECT_EQ(Container().GetItemByIndex(-1), nullptr);
    EXPECT_EQ(Container().GetItemByIndex(12), nullptr);
    EXPECT_EQ(Container().GetItemByIndex(11), &Cell(11));
}

TEST_F(PackageItemContainerTest, CollectedRedBagIsStoredEmptyAndOnlyBagsCount) {
    Start(WithCells({{2, {ItemType::Bag, 0}}, {4, {ItemType::Bag, 0}}, {5, {ItemType::Box, 0}}}));
    // A box is not a bag.
    EXPECT_EQ(Container().GetBagCount(), 2);
    // Counting from here leaves out any writes made while starting; clearing one cell must cost
    // exactly one.
    const int writes = store.playerWrites;
    Container().ClearItemByIndex(2);
    EXPECT_EQ(store.playerWrites, writes + 1);
    EXPECT_EQ(CellText(2), "Cell:0");
    EXPECT_FALSE(Cell(2).TopImage->ActiveSelf());
    EXPECT_EQ(SavedCell(Saved(), 2), "Cell:0");
    EXPECT_EQ(Container().GetBagCount(), 1);
}

TEST_F(PackageItemContainerTest, BoxesWithoutRoomWaitInTheQueueUntilAuditModePlacesThem) {
    // Eleven heroes and one free cell.
    std::map<int, std::pair<ItemType, int>> cells;
    for (int i = 0; i < 11; ++i) {
        cells[i] = {ItemType::Item, i + 1};
    }
    bridge.inAudit = true;
    Start(WithCells(cells));
    UIManager::Instance()->ShowUI("ui_getmoney", {1, EGetMoneyType::Board});  // boxes wait
    // One box takes cell 11, the single free cell, and the other two are queued: 3 - 1 = 2.
    Container().AddBox(3);
    EXPECT_EQ(CellText(11), "Box:0");
    EXPECT_EQ(Container().boxQueue.size(), 2u);
    EXPECT_EQ(SavedCell(Saved(), 11), "Box:0");

    // Two cells become free together, yet boxes leave the queue one per 0.15 s: none after 0.1 s,
    // one after 0.2 s into cell 0, the second after 0.35 s into cell 1.
    Container().ClearItemByIndex(0);
    Container().ClearItemByIndex(1);
    Run(0.1f);
    EXPECT_EQ(Container().boxQueue.size(), 2u);  // not before 0.15 s
    Run(0.1f);
    EXPECT_EQ(Container().boxQueue.size(), 1u);
    EXPECT_EQ(CellText(0), "Box:0");
    EXPECT_EQ(CellText(1), "Cell:0");
    Run(0.15f);
    EXPECT_EQ(Container().boxQueue.size(), 0u);
    EXPECT_EQ(CellText(1), "Box:0");
    EXPECT_EQ(SavedCell(Saved(), 1), "Box:0");
}

TEST_F(PackageItemContainerTest, QueuedBoxesStayQueuedOutsideAuditMode) {
    std::map<int, std::pair<ItemType, int>> cells;
    for (int i = 0; i < 12; ++i) {
        cells[i] = {ItemType::Item, 1};
    }
    Start(WithCells(cells));
    // No cell is free, so both boxes are queued. Cell 3, freed next, stays empty for a full
    // second, more than six of the 0.15 s steps that audit mode uses.
    Container().AddBox(2);
    Container().ClearItemByIndex(3);
    Run(1);
    EXPECT_EQ(Container().boxQueue.size(), 2u);
    EXPECT_EQ(CellText(3), "Cell:0");
}

TEST_F(PackageItemContainerTest, AddingNoBoxStillSaves) {
    Start();
    const int writes = store.playerWrites;
    // Zero boxes place and queue nothing, but the call still writes the record once.
    Container().AddBox(0);
    EXPECT_EQ(store.playerWrites, writes + 1);
    EXPECT_TRUE(Container().boxQueue.empty());
}

}  // namespace

}  // namespace quox::board_test
