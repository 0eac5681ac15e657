/*
 * Carries out the board rules directly on the caller's Board and, where needed, its player record,
 * and reports the outcome as a return value. New heroes and boxes from Buy and PlaceBoxes go
 * through Place, which relies on FirstEmpty. A merge runs in stages: Drop changes the cells, then
 * its result feeds RecordMerge and RollMergeBonus. Drop needs the top level from before the merge,
 * because RecordMerge overwrites player.Level. Nothing here saves the record.
 */
#include "board/Board.h"

#include <algorithm>

#include "core/Utils.h"
#include "save/ELevelUpExpType.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "save/SevenGoalData.h"
#include "save/TaskData.h"
#include "tables/HeroTbl.h"

namespace quox {

int Board::FirstEmpty() const {
    for (int i = 0; i < CellCount; ++i) {
        if ((*this)[i].type == ItemType::Cell) {
            return i;
        }
    }
    return -1;
}

int Board::BagCount() const {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const BoardCell& c) {
        return c.type == ItemType::Bag;
    }));
}

Board Board::FromRecord(const std::vector<PackageData>& entries) {
    Board board;
    for (const PackageData& entry : entries) {
        if (Valid(entry.index)) {
            const ItemData& item = entry.itemData;
            board[entry.index] = {item.ItemType, item.Level, item.SubType};
        }
    }
    return board;
}

void Board::WriteTo(std::vector<PackageData>& entries) const {
    for (int i = 0; i < CellCount; ++i) {
        const BoardCell& cell = (*this)[i];
        // The index is stored twice, in the entry and in its item data; FromRecord places a cell
        // by the entry's index alone.
        const ItemData data{i, cell.type, cell.level, cell.subType};
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [i](const PackageData& entry) { return entry.index == i; });
        if (found != entries.end()) {
            found->itemData = data;
        } else {
            entries.push_back(PackageData{i, data});
        }
    }
}

namespace BoardRules {

DropResult Drop(Board& board, int from, int to, int topLevel) {
    // Equal indices must be refused, because dragged and target would then be one cell and a merge
    // would clear the very hero it is about to raise.
    if (!Board::Valid(from) || !Board::Valid(to) || from == to ||
        board[from].type != ItemType::Item) {
        return {};
    }
    BoardCell& dragged = board[from];
    BoardCell& target = board[to];
    switch (target.type) {
        case ItemType::Cell:
            target = dragged;
            dragged = {};
            return {DropKind::Moved};
        case ItemType::Item:
            break;
        default:
            // Red bags never take a hero; a box has no hero to merge or swap with yet.
            return {};
    }
    if (target.level != dragged.level) {
        std::swap(target, dragged);
        return {DropKind::Swapped};
    }
    // Both remaining outcomes use up the dragged hero. Two heroes of level 5 leave one of level 6,
    // a new top level if topLevel was 5; two of level 72 leave one of level 72.
    dragged = {};
    if (target.level == Board::MaxLevel) {
        return {DropKind::TopPair};
    }
    target.level += 1;
    return {DropKind::Merged, target.level, target.level > topLevel};
}

int Place(Board& board, BoardCell cell) {
    const int index = board.FirstEmpty();
    if (index != -1) {
        board[index] = cell;
    }
    return index;
}

// The boxes that find no cell are only counted: 5 boxes on a board with 3 empty cells place 3 and
// return 2.
int PlaceBoxes(Board& board, int count) {
    int queued = 0;
    for (int i = 0; i < count; ++i) {
        if (Place(board, {ItemType::Box}) == -1) {
            ++queued;
        }
    }
    return queued;
}

int Sell(Board& board, int index) {
    if (!Board::Valid(index) || board[index].type != ItemType::Item) {
        return 0;
    }
    // The level is read first, since clearing the cell resets it to 0.
    const int money = board[index].level;
    board[index] = {};
    return money;
}

std::vector<int> RaiseFloor(Board& board, int floor) {
    std::vector<int> raised;
    for (int i = 0; i < Board::CellCount; ++i) {
        BoardCell& cell = board[i];
        if (cell.type == ItemType::Item && cell.level < floor) {
            cell = BoardCell::Hero(floor);
            raised.push_back(i);
        }
    }
    return raised;
}

int OpenBox(Board& board, int index, int topLevel) {
    if (!Board::Valid(index) || board[index].type != ItemType::Box) {
        return 0;
    }
    // A top level of 12 gives a hero of level 5; top levels up to 8 give level 1.
    board[index] = BoardCell::Hero(std::max(1, topLevel - 7));
    return board[index].level;
}

// Both checks come before anything is spent, so Place is sure to find a cell and a refused buy
// changes neither board nor player.
BuyResult Buy(Board& board, PlayerData& player, int level) {
    if (!board.HasRoom()) {
        return {BuyKind::Full};
    }
    if (player.Energy < 1) {
        return {BuyKind::NoEnergy};
    }
    player.Energy -= 1;
    player.TaskData.AddTaskCount(ETaskType::Tower, 1);
    return {BuyKind::Bought, Place(board, BoardCell::Hero(level))};
}

void RecordMerge(PlayerData& player, const DropResult& merge) {
    player.AddExp(ELevelUpExpType::Merge);
    player.TaskData.AddTaskCount(ETaskType::Merge, 1);
    player.SevenGoalDatas.AddTaskProgress(SevenGoalType::Compose, 1);
    // A TopPair result has level 0 and no new top level, so this return keeps that 0 out of
    // player.Level.
    if (!merge.newTopLevel) {
        return;
    }
    // Set before the task count below, which reads the new level from the player.
    player.Level = merge.level;
    player.AddExp(ELevelUpExpType::MaxLevel);
    player.TaskData.SetTaskCount(ETaskType::TowerMaxLevel, player.Level);
    player.SevenGoalDatas.AddTaskProgress(SevenGoalType::Level, 1);
    player.SevenGoalDatas.AddTaskProgress(SevenGoalType::MaxLevel, 1);
}

// At most one bonus results, and the first matching branch ends the choice. A new top level never
// rolls, even if it earns no energy, and a winning energy roll in audit mode gives nothing rather
// than passing on to the money roll. With the default freeEnergy of -1 the energy roll cannot win.
MergeBonus RollMergeBonus(const DropResult& merge, int topLevel, const HeroConfig* row,
                          const MergeBonusRules& rules) {
    MergeBonus bonus;
    if (merge.newTopLevel) {
        if (topLevel > rules.rewardEnergLevel && !rules.audit) {
            bonus.energy = LevelUpEnergy;
        }
    } else if (Utils::RandomRange(0, 9999) <= rules.freeEnergy) {
        if (!rules.audit) {
            bonus.energy = rules.mergeEnergy;
        }
    } else if (row != nullptr && Utils::RandomResult(row->MergeRedPocketPro)) {
        bonus.money = Utils::RandomRange(row->MergeRedPocketMin, row->MergeRedPocketMax);
    }
    return bonus;
}

int PayMergeMoney(PlayerData& player, const HeroConfig* row) {
    if (row == nullptr) {
        return 0;
    }
    const int money = Utils::RandomRange(row->MergeFlyRedPocketMin, row->MergeFlyRedPocketMax);
    player.AddMoney(money, EGetMoneyType::Merge);
    return money;
}

int BuyLevel(const HeroConfig* row) {
    if (row == nullptr) {
        return 1;
    }
    // The lower bound keeps a row whose range reaches 0 from producing a hero without a level.
    return std::max(1, Utils::RandomRange(row->BuyLevelMin, row->BuyLevelMax));
}

int BuyFloor(const HeroConfig* row) {
    return row != nullptr ? row->BuyLevelMin : 0;
}

// A range of 3 to 8 draws from 3 to 7. Reversed bounds also give the minimum, so the random call
// never gets an upper bound below its lower one.
int RedBagAmount(RedBagRange range) {
    // The maximum is excluded; a range with equal bounds gives its minimum.
    return range.max > range.min ? Utils::RandomRange(range.min, range.max - 1) : range.min;
}

}  // namespace BoardRules

}  // namespace quox
