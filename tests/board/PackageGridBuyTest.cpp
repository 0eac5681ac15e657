/*
 * Taps the buy button of a running board and checks what follows in the cells, the battle lane,
 * the player, the saved record and the screens asked for. The level on offer is drawn in advance
 * and shown on the button; a tap places that level and then draws the next. Starting cells and
 * energy go in through the function handed to Start, which runs before the scene loads, so the
 * board already finds them on its first frame. A purchase that cannot be made ends in a recorded
 * screen request.
 */
#include "BoardTestSupport.h"

#include <set>

namespace quox::board_test {

namespace {

using PackageGridBuyTest = BoardFixture;

// A task without an entry counts as 0, the same as one not yet advanced.
int TaskCount(const PlayerData& p, const std::string& id) {
    for (const TaskItemData& task : p.TaskData.Tasks) {
        if (task.TaskId == id) {
            return task.Count;
        }
    }
    return 0;
}

TEST_F(PackageGridBuyTest, BuySpendsOneEnergyAndPlacesTheShownLevelInTheLowestFreeCell) {
    Start(WithCells({{0, {ItemType::Item, 3}}}));
    // Has to be read before the tap, since buying replaces it with the next draw.
    const int offered = grid->CurrentBuyLevel();
    EXPECT_GE(offered, 1);  // row 5 buys levels 1–2
    EXPECT_LE(offered, 2);
    EXPECT_EQ(grid->BuyItemLabel->text,
              LocalizationManager::Instance()->GetStringFormat("buy_nextLevel", offered));
    EXPECT_EQ(grid->ItemIcon->sprite, "hero_" + std::to_string(offered));

    Tap(*grid->BuyBtn);
    EXPECT_EQ(CellText(1), "Item:" + std::to_string(offered));
    EXPECT_EQ(lane.Slot(1), offered);
    EXPECT_EQ(Player().Energy, 29);
    EXPECT_EQ(TaskCount(Player(), "d_buy"), 1);
    const PlayerData saved = Saved();
    EXPECT_EQ(saved.Energy, 29);
    EXPECT_EQ(SavedCell(saved, 1), "Item:" + std::to_string(offered));
    // The next buy is drawn again and shown.
    EXPECT_EQ(grid->BuyItemLabel->text, LocalizationManager::Instance()->GetStringFormat(
                                            "buy_nextLevel", grid->CurrentBuyLevel()));
    EXPECT_TRUE(shown.empty());
}

TEST_F(PackageGridBuyTest, BuyLevelIsDrawnFromTheRowOfTheTopLevel) {
    struct Case {
        int topLevel;
        int min;
        int max;
        std::set<int> expected;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, {1}},     // a row of zeros still buys level 1
        {9, 5, 6, {5, 6}},  // both bounds are drawn
        {20, 13, 13, {13}},
    };
    for (const Case& c : cases) {
        // The patch is kept by the fixture and runs again with each later one, so it may refer to
        // c only because the table outlives the loop.
        PatchHeroes([&c](nlohmann::json& row) {
            if (row["Level"] == c.topLevel) {
                row["BuyLevelMin"] = c.min;
                row["BuyLevelMax"] = c.max;
            }
        });
        // Start builds the new world before it lets go of the old one, so the old one is removed
        // first.
        world.reset();
        Start([&c](PlayerData& p) { p.Level = c.topLevel; });
        std::set<int> drawn;
        // Enough draws for both levels of a two-level range to turn up, so the set shows the
        // bounds and not just membership.
        for (int i = 0; i < 200; ++i) {
            drawn.insert(grid->GetNextBuyLevel());
        }
        EXPECT_EQ(drawn, c.expected) << "top level " << c.topLevel;
    }
}

TEST_F(PackageGridBuyTest, FullBoardAsksForTheFullTipsAndSpendsNothing) {
    std::map<int, std::pair<ItemType, int>> cells;
    for (int i = 0; i < 12; ++i) {
        cells[i] = {ItemType::Item, 1 + i % 2};
    }
    Start(WithCells(cells));
    // Taken after Start, so saves made while loading do not count.
    const int writes = store.playerWrites;
    Tap(*grid->BuyBtn);
    const std::vector<ShownUI> tips = ShownNamed("ui_tipsView");
    ASSERT_EQ(tips.size(), 1u);
    ASSERT_EQ(tips[0].parameters.size(), 1u);
    EXPECT_EQ(ParamAt<std::string>(tips[0].parameters, 0),
              LocalizationManager::Instance()->GetString("tipsView_full"));
    // If the lookup merely handed back its key, both sides of the comparison above would still
    // match; this line rules that out.
    EXPECT_NE(ParamAt<std::string>(tips[0].parameters, 0), "tipsView_full");
    EXPECT_EQ(Player().Energy, 30);
    EXPECT_EQ(store.playerWrites, writes);
}

TEST_F(PackageGridBuyTest, BuyWithoutEnergyOffersTheFreeEnergyPopUpAndPlacesNothing) {
    Start([](PlayerData& p) { p.Energy = 0; });
    Tap(*grid->BuyBtn);
    const std::vector<ShownUI> offers = ShownNamed("ui_getFreeEnergy");
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_EQ(offers[0].parameters.size(), 3u);
    EXPECT_FALSE(ParamAt<bool>(offers[0].parameters, 0));
    EXPECT_EQ(ParamAt<int>(offers[0].parameters, 1), 30);  // "MaxEnergy"
    // An empty action converts to false: the pop-up gets no callback.
    EXPECT_FALSE(ParamAt<UIAction>(offers[0].parameters, 2));
    EXPECT_EQ(Player().Energy, 0);
    EXPECT_EQ(CellText(0), "Cell:0");
    EXPECT_TRUE(lane.shown.empty());
}

}  // namespace

}  // namespace quox::board_test
