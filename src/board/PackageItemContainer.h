#pragma once
// The board model: holds the board value (Board), draws it on the board's cell widgets,
// finds free cells, places and clears items and writes the board into the player record
// (PlayerData.ItemDatas) with one save. Cells are always scanned in index order, from 0
// upward. It is the board as the reward screens reach it (ctx.board) while it lives.
// Frame thread only.

#include <deque>
#include <memory>
#include <vector>

#include "board/Board.h"
#include "save/PackageData.h"
#include "ui/GameContext.h"

namespace quox {

class PackageItem;

class PackageItemContainer final : public IBoardRewards {
public:
    // Seconds between two placements of queued boxes.
    static constexpr float CacheSeconds = 0.15f;

    // An empty board with no cells; registered as ctx.board until it goes.
    explicit PackageItemContainer(GameContext& ctx);
    ~PackageItemContainer() override;
    PackageItemContainer(const PackageItemContainer&) = delete;
    PackageItemContainer& operator=(const PackageItemContainer&) = delete;

    // Boxes that found no free cell (kind Box, the rest 0); kept in memory only.
    std::deque<ItemData> boxQueue;

    // Takes the board's cells (Board::CellCount of them in index order, borrowed; Init({})
    // lets them go), binds their red-bag taps and box openings and restarts the queue timer.
    void Init(std::vector<PackageItem*> cells);
    // Rebuilds the board from the player record: every cell emptied and drawn, then each
    // saved entry placed at its index and drawn (entries of cells the board does not have
    // are skipped and kept). Saves nothing.
    void InitPackage();
    // The board as it stands.
    const Board& GetBoard() const { return _board; }
    // The board for a rule to change; Draw what it changed, then Save.
    Board& EditBoard() { return _board; }
    // Draws cell index as the board holds it (its lane slot with it).
    void Draw(int index) const;
    // Draws the merge that brought the hero at index to its level.
    void DrawMerge(int index) const;

    // True when at least one cell is empty (whatever the name says: there is room).
    bool CheckPackageEmpty() const;
    // The empty cell with the lowest index, or none.
    PackageItem* GetEmptyItem() const;
    // The cell at index, or none outside the board.
    PackageItem* GetItemByIndex(int index) const;
    // The number of cells holding a red bag.
    int GetBagCount() const override;
    // A hero of level in the lowest empty cell (its lane hero shown), or the toast
    // "tips_fullPackage" and none on a full board. Does not save.
    PackageItem* AddItem(int level, int subType);
    // A red bag in the lowest empty cell; nothing on a full board. Does not save.
    void AddMoneyItem();
    // Places count boxes in the lowest empty cells, queues those that find none, then
    // saves — also for count <= 0.
    void AddBox(int count) override;
    // Empties the cell at index (its lane hero hidden), then saves. Nothing for an index
    // outside the board.
    void ClearItemByIndex(int index);
    // Advances the queue timer; every CacheSeconds places one queued box when a cell is free.
    void CheckCacheItem(float dt);
    // Writes the board into PlayerData.ItemDatas (overwriting the entry of each index or
    // appending one) and saves the player record.
    void RefreshPackageDic();

    // The cells taken by Init.
    const std::vector<PackageItem*>& Cells() const { return _cells; }

private:
    bool Bound() const { return !_cells.empty(); }
    // The red bag's tap: the money pop-up with an amount drawn by the number of red bags;
    // collecting it empties the cell.
    void OnBagTap(int index);
    // A box that waited long enough opens into a hero (saved).
    void OnBoxDue(int index);

    GameContext& _ctx;
    Board _board;
    std::vector<PackageItem*> _cells;
    float _cacheTime = 0;
    // Pop-up callbacks check it: none acts after the container is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
