#pragma once
// The board model: the one shared object that finds free cells, places and clears items
// and mirrors every cell into the player record (PlayerData.ItemDatas) after a change.
// Cells are always scanned in index order, from 0 upward. Frame thread only.

#include <deque>
#include <vector>

#include "save/PackageData.h"

namespace quox {

class PackageItem;
struct PlayerData;

class PackageItemContainer {
public:
    // Boxes that found no free cell (kind Box, the rest 0); kept in memory only.
    std::deque<ItemData> boxQueue;

    // The one shared container, alive for the whole process.
    static PackageItemContainer& Instance();

    // Takes the board's cells (in index order, borrowed; Init({}) lets them go) and restarts
    // the queue timer. The player record is always the data manager's current one.
    void Init(std::vector<PackageItem*> cells);
    // Rebuilds the cells from the player record: every cell emptied, then each saved entry
    // placed in the cell of its index (entries of cells the board does not have are
    // skipped and kept). Saves nothing.
    void InitPackage();
    // True when at least one cell is empty (whatever the name says: there is room).
    bool CheckPackageEmpty() const;
    // The empty cell with the lowest index, or none.
    PackageItem* GetEmptyItem() const;
    // The cell at index, or none outside the board.
    PackageItem* GetItemByIndex(int index) const;
    // The number of cells holding a red bag.
    int GetBagCount() const;
    // A hero of level in the lowest empty cell (its lane hero shown), or the toast
    // "tips_fullPackage" and none on a full board. Does not save.
    PackageItem* AddItem(int level, int subType);
    // A red bag in the lowest empty cell; nothing on a full board. Does not save.
    void AddMoneyItem();
    // Places count boxes in the lowest empty cells, queues those that find none, then
    // refreshes (saves) — also for count <= 0.
    void AddBox(int count);
    // Empties the cell at index (its lane hero hidden), then refreshes (saves). Nothing for
    // an index outside the board.
    void ClearItemByIndex(int index);
    // Advances the queue timer; every 0.15 s places one queued box when a cell is free.
    void CheckCacheItem(float dt);
    // Copies every cell into PlayerData.ItemDatas (overwriting the entry of its index or
    // appending one) and saves the player record.
    void RefreshPackageDic();

    // The cells taken by Init.
    const std::vector<PackageItem*>& Cells() const { return _cells; }

private:
    std::vector<PackageItem*> _cells;
    float _cacheTime = 0;
};

}  // namespace quox
