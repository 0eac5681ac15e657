// The rules of the board as plain functions on a Board value: no widgets, no scene.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/Board.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "save/PlayerData.h"
#include "tables/HeroTbl.h"

namespace quox::board_test {

namespace {

// A default-constructed cell is an empty one. Given to FullBut, it clears a cell that the fill has
// just set.
const BoardCell kEmpty{};
const BoardCell kBag{ItemType::Bag};
const BoardCell kBox{ItemType::Box};

// A board holding these cells (index → content), the rest empty.
Board With(const std::map<int, BoardCell>& cells) {
    // Neither helper checks the index, so callers keep to 0 up to CellCount - 1. As the cells come
    // in a map, an index occurs once and the order of the entries does not matter.
    Board board;
    for (const auto& [index, cell] : cells) {
        board[index] = cell;
    }
    return board;
}

// A board whose every cell holds a hero, but for the cells given.
Board FullBut(const std::map<int, BoardCell>& cells = {}) {
    Board board;
    for (int i = 0; i < Board::CellCount; ++i) {
        // The levels alternate 1, 2, 1, 2 and so on, starting with 1 in cell 0.
        board[i] = BoardCell::Hero(1 + i % 2);
    }
    // The given cells are written after the fill so that they replace its heroes; in the other
    // order the fill would overwrite them.
    for (const auto& [index, cell] : cells) {
        board[index] = cell;
    }
    return board;
}

// Quiet log, seeded draws.
class BoardRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log and Random are reached through static calls, so this state outlasts the test object.
        // The fixed seed makes the draws the same on each run, and TearDown has to undo both
        // settings or they would carry over into the next test.
        Log::SetSink(nullptr);
        Random::Seed(3);
    }
    void TearDown() override {
        Random::Unseed();
        Log::ResetSink();
    }
};

// Each case gives Drop a board, two indices and the player's top level, then compares both the
// answer and the whole board. A refusal is a default DropResult with the board unchanged, which is
// why the refused cases repeat their starting cells as the expected ones.
TEST_F(BoardRulesTest, DropMovesSwapsMergesOrRefuses) {
    struct Case {
        const char* what;
        Board before;
        int from;
        int to;
        int topLevel;
        DropResult result;
        Board after;
    };
    // Two heroes of one level leave a hero one level higher in the target. With top level 5, a
    // pair of 3s gives 4 and the flag stays false, while a pair of 5s gives 6, which passes 5 and
    // sets it. A pair at 72 has no next level: one hero remains and the result carries no level.
    // Index 12 is the first one past the last cell.
    const std::vector<Case> cases = {
        {"move keeps the sub-kind", With({{0, BoardCell::Hero(4, 3)}}), 0, 5, 5,
         {DropKind::Moved}, With({{5, BoardCell::Hero(4, 3)}})},
        {"swap", With({{0, BoardCell::Hero(2, 1)}, {5, BoardCell::Hero(5)}}), 0, 5, 5,
         {DropKind::Swapped}, With({{0, BoardCell::Hero(5)}, {5, BoardCell::Hero(2, 1)}})},
        {"merge below the top level", With({{2, BoardCell::Hero(3)}, {6, BoardCell::Hero(3)}}), 2,
         6, 5, {DropKind::Merged, 4, false}, With({{6, BoardCell::Hero(4)}})},
        {"merge to a new top level", With({{0, BoardCell::Hero(5)}, {1, BoardCell::Hero(5)}}), 0,
         1, 5, {DropKind::Merged, 6, true}, With({{1, BoardCell::Hero(6)}})},
        {"top-level pair", With({{0, BoardCell::Hero(72)}, {1, BoardCell::Hero(72)}}), 0, 1, 72,
         {DropKind::TopPair}, With({{1, BoardCell::Hero(72)}})},
        {"onto itself", With({{0, BoardCell::Hero(3)}}), 0, 0, 5, {},
         With({{0, BoardCell::Hero(3)}})},
        {"onto a red bag", With({{0, BoardCell::Hero(3)}, {1, kBag}}), 0, 1, 5, {},
         With({{0, BoardCell::Hero(3)}, {1, kBag}})},
        {"onto a box", With({{0, BoardCell::Hero(3)}, {1, kBox}}), 0, 1, 5, {},
         With({{0, BoardCell::Hero(3)}, {1, kBox}})},
        {"a box is not dragged", With({{0, kBox}}), 0, 1, 5, {}, With({{0, kBox}})},
        {"an empty cell is not dragged", With({{1, BoardCell::Hero(3)}}), 0, 1, 5, {},
         With({{1, BoardCell::Hero(3)}})},
        {"outside the board", With({{11, BoardCell::Hero(3)}}), 11, 12, 5, {},
         With({{11, BoardCell::Hero(3)}})},
        {"from outside the board", With({{0, BoardCell::Hero(3)}}), -1, 0, 5, {},
         With({{0, BoardCell::Hero(3)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drop changes the board it is given, so it works on a copy and the table stays constant.
        Board board = c.before;
        EXPECT_EQ(BoardRules::Drop(board, c.from, c.to, c.topLevel), c.result);
        EXPECT_EQ(board.cells, c.after.cells);
    }
}

// A full board is reported before missing energy: with no free cell and energy 0 the answer is
// Full, not NoEnergy. In both refusals the energy and the cells stay as they were.
TEST_F(BoardRulesTest, BuySpendsOneEnergyOnlyWhenThereIsRoom) {
    struct Case {
        const char* what;
        Board before;
        int energy;
        BuyResult result;
        int energyAfter;
        Board after;
    };
    const std::vector<Case> cases = {
        {"lowest free cell", With({{0, BoardCell::Hero(3)}}), 4, {BuyKind::Bought, 1}, 3,
         With({{0, BoardCell::Hero(3)}, {1, BoardCell::Hero(2)}})},
        {"full board", FullBut(), 4, {BuyKind::Full}, 4, FullBut()},
        {"full board without energy", FullBut(), 0, {BuyKind::Full}, 0, FullBut()},
        {"no energy", With({}), 0, {BuyKind::NoEnergy}, 0, With({})},
        {"last free cell", FullBut({{11, kEmpty}}), 1, {BuyKind::Bought, 11}, 0,
         FullBut({{11, BoardCell::Hero(2)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board board = c.before;
        PlayerData player;
        player.Energy = c.energy;
        // The 2 is the level to place. The second value of a Bought result is the index of the
        // filled cell, so {Bought, 11} means the last cell was taken.
        EXPECT_EQ(BoardRules::Buy(board, player, 2), c.result);
        EXPECT_EQ(player.Energy, c.energyAfter);
        EXPECT_EQ(board.cells, c.after.cells);
    }
}

TEST_F(BoardRulesTest, FloorRaiseLiftsOnlyHeroesBelowIt) {
    // Cell 0 starts with sub-kind 4 and is expected back as a plain level 3 hero, so raising a
    // hero also resets its sub-kind.
    Board board = With({{0, BoardCell::Hero(1, 4)},
                        {2, BoardCell::Hero(3)},
                        {3, kBag},
                        {5, BoardCell::Hero(2)},
                        {7, BoardCell::Hero(6)}});
    // The answer lists the raised cells in index order. Levels 1 and 2 become 3; the hero already
    // at 3 is not listed, and neither are the bag and the hero at 6.
    EXPECT_EQ(BoardRules::RaiseFloor(board, 3), (std::vector<int>{0, 5}));
    EXPECT_EQ(board.cells, With({{0, BoardCell::Hero(3)},
                                 {2, BoardCell::Hero(3)},
                                 {3, kBag},
                                 {5, BoardCell::Hero(3)},
                                 {7, BoardCell::Hero(6)}})
                               .cells);
    // Floor 0 is what BuyFloor gives without a table row, and it must raise nobody.
    EXPECT_TRUE(BoardRules::RaiseFloor(board, 0).empty());
}

TEST_F(BoardRulesTest, SaleEmptiesTheCellForTheHerosLevel) {
    Board board = With({{4, BoardCell::Hero(7)}, {5, kBag}});
    // A bag, an empty cell and an index past the board each sell for 0. These calls run before the
    // real sale so that the comparison at the end also shows that they left the bag in place.
    EXPECT_EQ(BoardRules::Sell(board, 5), 0);
    EXPECT_EQ(BoardRules::Sell(board, 3), 0);
    EXPECT_EQ(BoardRules::Sell(board, 12), 0);
    EXPECT_EQ(BoardRules::Sell(board, 4), 7);
    EXPECT_EQ(board.cells, With({{5, kBag}}).cells);
}

TEST_F(BoardRulesTest, BoxesFillTheLowestFreeCellsAndOpenSevenLevelsBelowTheTop) {
    Board board = FullBut({{3, kEmpty}, {8, kEmpty}});
    // Three boxes are asked for with two cells free, so both are filled and 1 comes back for the
    // box that found no place.
    EXPECT_EQ(BoardRules::PlaceBoxes(board, 3), 1);
    EXPECT_EQ(board[3], kBox);
    EXPECT_EQ(board[8], kBox);
    EXPECT_EQ(BoardRules::PlaceBoxes(board, 0), 0);
    EXPECT_EQ(BoardRules::OpenBox(board, 2, 20), 0);  // a hero, not a box
    struct Case {
        int topLevel;
        int opensAt;
    };
    // A box opens at the top level minus 7, but at no less than 1: 20 gives 13, 9 gives 2, 8 gives
    // 1, and 1 and 0 are both held at 1.
    for (const Case& c : {Case{8, 1}, Case{9, 2}, Case{20, 13}, Case{1, 1}, Case{0, 1}}) {
        // Opening turns the box into a hero, so each case needs a new board.
        Board one = With({{0, kBox}});
        EXPECT_EQ(BoardRules::OpenBox(one, 0, c.topLevel), c.opensAt) << c.topLevel;
        EXPECT_EQ(one[0], BoardCell::Hero(c.opensAt));
    }
}

TEST_F(BoardRulesTest, TheRecordIsReadAndWrittenCellByCell) {
    // The index is stored twice, in the entry and in its item; the check on the appended entries
    // below relies on the two agreeing.
    auto entry = [](int index, ItemType type, int level) {
        return PackageData{index, ItemData{index, type, level, 0}};
    };
    const std::vector<PackageData> saved = {entry(0, ItemType::Item, 4), entry(3, ItemType::Bag, 0),
                                            entry(0, ItemType::Item, 9),  // a later entry wins
                                            entry(12, ItemType::Item, 5), entry(-1, ItemType::Box, 0)};
    // Cell 0 is read as 4 first and then as 9, and 9 stays. The entries at 12 and -1 lie outside
    // the board and are dropped on reading.
    const Board board = Board::FromRecord(saved);
    EXPECT_EQ(board.cells, With({{0, BoardCell::Hero(9)}, {3, kBag}}).cells);
    EXPECT_EQ(board.BagCount(), 1);
    // Cell 0 holds a hero, so the lowest free index is 1.
    EXPECT_EQ(board.FirstEmpty(), 1);

    // Writing goes into a copy of the list as loaded, repeated and outside entries included,
    // because WriteTo updates an existing record instead of building a new one.
    std::vector<PackageData> written = saved;
    board.WriteTo(written);
    // The first entry of each cell is overwritten, the others and those outside kept; the
    // missing cells are appended in index order.
    ASSERT_EQ(written.size(), 5u + 10u);
    // Entry 0 was saved with level 4 and now takes the board's 9; entry 2 already held 9.
    EXPECT_EQ(written[0].itemData.Level, 9);
    EXPECT_EQ(written[2].itemData.Level, 9);
    EXPECT_EQ(written[3].index, 12);
    EXPECT_EQ(written[4].index, -1);
    // Cells 0 and 3 had entries, so the other ten of the twelve are appended. They are empty on
    // this board and therefore written with the type Cell.
    for (size_t i = 5; i < written.size(); ++i) {
        EXPECT_EQ(written[i].itemData.ItemType, ItemType::Cell);
        EXPECT_EQ(written[i].itemData.Index, written[i].index);
    }
    // The appended run goes from 1 to 11, leaving out 3.
    EXPECT_EQ(written[5].index, 1);
    EXPECT_EQ(written.back().index, 11);
}

TEST_F(BoardRulesTest, MergeBonusOffersEnergyOrMoneyByTheRules) {
    HeroConfig row;
    // At 100 the money roll is expected to succeed whenever it is reached, so a case without money
    // shows that the roll was skipped.
    row.MergeRedPocketPro = 100;
    row.MergeRedPocketMin = 40;
    row.MergeRedPocketMax = 60;
    const DropResult merge{DropKind::Merged, 4, false};
    const DropResult newTop{DropKind::Merged, 9, true};
    struct Case {
        const char* what;
        DropResult drop;
        int topLevel;
        int freeEnergy;
        bool audit;
        bool withRow;
        std::optional<int> energy;
        bool money;
    };
    // A merge to a new top level offers 5 energy when that level is above 8, and otherwise
    // nothing: even with free energy at 9999 it does not go on to the other rolls. An ordinary
    // merge tries the energy roll first, and a success there rules out money. In audit mode that
    // success gives nothing and does not turn into money either.
    const std::vector<Case> cases = {
        {"new top level above the reward level", newTop, 9, -1, false, true, 5, false},
        {"new top level at the reward level", newTop, 8, 9999, false, true, {}, false},
        {"new top level in audit mode", newTop, 9, -1, true, true, {}, false},
        {"energy bonus", merge, 9, 9999, false, true, 7, false},
        {"energy bonus in audit mode", merge, 9, 9999, true, true, {}, false},
        {"money roll", merge, 9, -1, false, true, {}, true},
        {"money roll without a row", merge, 9, -1, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 8 is the reward level that a new top level must exceed, and the 7 is the energy of
        // the ordinary bonus.
        const MergeBonusRules rules{8, c.freeEnergy, 7, c.audit};
        const MergeBonus bonus =
            BoardRules::RollMergeBonus(c.drop, c.topLevel, c.withRow ? &row : nullptr, rules);
        EXPECT_EQ(bonus.energy, c.energy);
        // This is an assertion that stops the test, because the lines below read the optional and
        // must not do so when it is empty.
        ASSERT_EQ(bonus.money.has_value(), c.money);
        if (c.money) {
            EXPECT_GE(*bonus.money, 40);
            EXPECT_LE(*bonus.money, 60);
        }
    }
}

TEST_F(BoardRulesTest, BuyLevelRedBagAndMergeMoneyStayInTheirRanges) {
    HeroConfig row;
    EXPECT_EQ(BoardRules::BuyLevel(nullptr), 1);
    EXPECT_EQ(BoardRules::BuyLevel(&row), 1);  // a row of zeros still buys level 1
    EXPECT_EQ(BoardRules::BuyFloor(nullptr), 0);
    // Both bounds of the buy level can be drawn, and the lower one also serves as the floor.
    row.BuyLevelMin = 5;
    row.BuyLevelMax = 6;
    row.MergeFlyRedPocketMin = 10;
    row.MergeFlyRedPocketMax = 12;
    EXPECT_EQ(BoardRules::BuyFloor(&row), 5);
    PlayerData player;
    int64_t paid = 0;
    for (int i = 0; i < 50; ++i) {
        const int level = BoardRules::BuyLevel(&row);
        EXPECT_TRUE(level == 5 || level == 6) << level;
        const int money = BoardRules::PayMergeMoney(player, &row);
        EXPECT_GE(money, 10);
        EXPECT_LE(money, 12);
        paid += money;
        // The upper bound of a red bag is left out: 150 and 151 both halve to 75, while 152 would
        // give 76 and fail. Equal bounds, as with 77 below, give that number itself.
        EXPECT_EQ(BoardRules::RedBagAmount({150, 152}) / 2, 75);  // 150 or 151
    }
    // PayMergeMoney adds to the player exactly what it returns, so the sum of the fifty answers is
    // the whole balance. Without a row it returns 0 and the balance stays.
    EXPECT_EQ(player.Money, paid);
    EXPECT_EQ(BoardRules::PayMergeMoney(player, nullptr), 0);
    EXPECT_EQ(player.Money, paid);
    EXPECT_EQ(BoardRules::RedBagAmount({77, 77}), 77);
    // The limit lies between 2 and 3.
    EXPECT_TRUE(BoardRules::RedBagMore(2));
    EXPECT_FALSE(BoardRules::RedBagMore(3));
}

}  // namespace

}  // namespace quox::board_test
