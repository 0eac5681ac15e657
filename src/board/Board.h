#pragma once
// The merge board as a value: twelve cells (three rows of four, 0 at the top left), each
// empty or holding a hero of some level, a red bag or a box, and the rules of the player's
// actions on it as plain functions that change the board and say what happened. The cell
// widgets draw the board; the board controller applies what a rule returns to the widgets,
// the lane and the player record, and saves once per action.

#include <array>
#include <optional>
#include <vector>

#include "save/PackageData.h"

namespace quox {

struct HeroConfig;
struct PlayerData;

// What one cell holds: its kind, the hero level (0 for anything else) and the sub-kind,
// which the rules only copy.
struct BoardCell {
    ItemType type = ItemType::Cell;
    int level = 0;
    int subType = 0;
    bool operator==(const BoardCell&) const = default;

    static BoardCell Hero(int level, int subType = 0) { return {ItemType::Item, level, subType}; }
};

struct Board {
    static constexpr int CellCount = 12;
    static constexpr int Columns = 4;
    // The top hero level.
    static constexpr int MaxLevel = 72;

    std::array<BoardCell, CellCount> cells{};

    // True for the index of a cell of the board.
    static bool Valid(int index) { return index >= 0 && index < CellCount; }
    // The cell at a valid index.
    const BoardCell& operator[](int index) const { return cells[static_cast<size_t>(index)]; }
    BoardCell& operator[](int index) { return cells[static_cast<size_t>(index)]; }
    // The empty cell with the lowest index, or -1 on a full board.
    int FirstEmpty() const;
    // True when at least one cell is empty.
    bool HasRoom() const { return FirstEmpty() != -1; }
    // The number of red bags.
    int BagCount() const;

    // The board of the saved entries, taken in list order (a later entry of the same index
    // wins); entries of cells the board does not have are skipped.
    static Board FromRecord(const std::vector<PackageData>& entries);
    // Writes every cell, in index order, over the first entry of its index (appending one
    // when there is none); other entries stay as they are.
    void WriteTo(std::vector<PackageData>& entries) const;
};

// What a drop of the hero of one cell onto another did.
enum class DropKind {
    Refused,  // nothing changed: no hero dragged, the same cell, outside, a red bag or a box
    Moved,    // onto an empty cell
    Swapped,  // onto a hero of another level
    Merged,   // onto a hero of the same level: the target holds the next level
    TopPair,  // two top-level heroes: the dragged one is gone, the target stays
};

struct DropResult {
    DropKind kind = DropKind::Refused;
    // Merged: the level the target reached.
    int level = 0;
    // Merged: that level is above the player's top level.
    bool newTopLevel = false;
    bool operator==(const DropResult&) const = default;
};

// What the buy button did.
enum class BuyKind {
    Full,      // no empty cell: nothing spent
    NoEnergy,  // no energy: nothing placed
    Bought,    // one energy spent, the hero placed
};

struct BuyResult {
    BuyKind kind = BuyKind::Full;
    // Bought: the cell of the new hero.
    int index = -1;
    bool operator==(const BuyResult&) const = default;
};

// The bonus a merge offers after it: an energy pop-up, a money pop-up, or none.
struct MergeBonus {
    std::optional<int> energy;  // the free energy pop-up of that energy
    std::optional<int> money;   // the money pop-up of that amount, from a merge
    bool operator==(const MergeBonus&) const = default;
};

// The settings the merge bonus reads.
struct MergeBonusRules {
    int rewardEnergLevel = 0;  // new top levels above it offer LevelUpEnergy
    int freeEnergy = -1;       // chance of the energy bonus in 1/10000
    int mergeEnergy = 0;       // energy of that bonus
    bool audit = false;        // no energy offered in audit mode
};

// A range of red-bag money: minimum included, maximum excluded.
struct RedBagRange {
    int min = 0;
    int max = 0;
};

namespace BoardRules {

// Energy offered for a new top level above "RewardEnergLevel".
inline constexpr int LevelUpEnergy = 5;

// The hero of from dropped on to, with the player's top level before the drop.
DropResult Drop(Board& board, int from, int to, int topLevel);
// Puts cell into the lowest empty cell: its index, or -1 on a full board (nothing placed).
int Place(Board& board, BoardCell cell);
// Puts count boxes into the lowest empty cells; the number that found no cell.
int PlaceBoxes(Board& board, int count);
// The sale of the hero at index when its money is collected: the cell is emptied and the
// money is the hero's level; 0 (nothing changed) when the cell holds no hero.
int Sell(Board& board, int index);
// Raises every hero below floor to floor (sub-kind 0): the raised cells in index order.
std::vector<int> RaiseFloor(Board& board, int floor);
// The box at index opens into a hero of max(1, topLevel − 7): that level, or 0 when the
// cell holds no box.
int OpenBox(Board& board, int index, int topLevel);

// A buy of a hero of level: one energy and the buy task, the hero in the lowest empty cell.
BuyResult Buy(Board& board, PlayerData& player, int level);
// The player's side of a merge: experience, the merge task and the compose goal; a new top
// level also raises PlayerData.Level with its experience, task and goals.
void RecordMerge(PlayerData& player, const DropResult& merge);
// The bonus a merge offers (rolled when it is not a new top level); row is the hero row of
// the player's top level, none for no money roll.
MergeBonus RollMergeBonus(const DropResult& merge, int topLevel, const HeroConfig* row,
                          const MergeBonusRules& rules);
// The money that flies in after a merge, drawn from row and added to the player; 0 without
// a row.
int PayMergeMoney(PlayerData& player, const HeroConfig* row);
// The level the next buy gives: drawn from the row's buy range, at least 1 (1 without a
// row).
int BuyLevel(const HeroConfig* row);
// The lowest level bought under row (0 without a row).
int BuyFloor(const HeroConfig* row);
// True when a tapped red bag draws from the "More" range: at most two bags on the board.
inline bool RedBagMore(int bags) { return bags <= 2; }
// The money of a tapped red bag drawn from range (its minimum when the bounds are equal).
int RedBagAmount(RedBagRange range);

}  // namespace BoardRules

}  // namespace quox
