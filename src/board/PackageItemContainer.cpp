/*
 * Keeps a Board value as the truth and sends it out to the borrowed cell widgets and to the player
 * record. A change edits _board first, then Draw copies the content of that index into its cell,
 * and RefreshPackageDic writes the board out and saves. Init must bind the cells before
 * InitPackage, which skips the saved entries when there are none. Boxes without room wait in
 * boxQueue until CheckCacheItem places them one at a time.
 */
#include "board/PackageItemContainer.h"

#include <algorithm>
#include <any>
#include <string>

#include "board/PackageItem.h"
#include "cashout/GetMoneyView.h"
#include "platform/Log.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "tables/Config.h"
#include "ui/UIParams.h"

namespace quox {

PackageItemContainer::PackageItemContainer(GameContext& ctx) : _ctx(ctx) {
    _ctx.board = this;
}

PackageItemContainer::~PackageItemContainer() {
    *_alive = false;
    // Another container may have registered itself since, and its registration must survive this
    // one's end.
    if (_ctx.board == this) {
        _ctx.board = nullptr;
    }
}

void PackageItemContainer::Init(std::vector<PackageItem*> cells) {
    // A wrong count leaves the board without cells: Bound() turns false and the methods that place
    // items find no room.
    if (!cells.empty() && cells.size() != static_cast<size_t>(Board::CellCount)) {
        Log::Error("the board takes " + std::to_string(Board::CellCount) + " cells, not " +
                   std::to_string(cells.size()));
        cells.clear();
    }
    _cells = std::move(cells);
    _cacheTime = 0;
    for (PackageItem* cell : _cells) {
        cell->onBagTap = [this](int index) { OnBagTap(index); };
        cell->onBoxDue = [this](int index) { OnBoxDue(index); };
    }
}

void PackageItemContainer::InitPackage() {
    for (size_t i = 0; i < _cells.size(); ++i) {
        PackageItem* cell = _cells[i];
        cell->Index = static_cast<int>(i);
        cell->CurrentType = ItemType::Cell;
        cell->Level = 0;
        cell->SubType = 0;
        cell->HideItemTrans();
    }
    _board = {};
    const PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return;
    }
    // Drawn entry by entry, as saved: a later entry of the same cell draws over an earlier.
    for (const PackageData& entry : player->ItemDatas) {
        if (Bound() && Board::Valid(entry.index)) {
            const ItemData& item = entry.itemData;
            _board[entry.index] = {item.ItemType, item.Level, item.SubType};
            Draw(entry.index);
        }
    }
}

void PackageItemContainer::Draw(int index) const {
    if (PackageItem* cell = GetItemByIndex(index)) {
        const BoardCell& content = _board[index];
        cell->Init(content.type, content.level, content.subType);
    }
}

void PackageItemContainer::DrawMerge(int index) const {
    if (PackageItem* cell = GetItemByIndex(index)) {
        cell->ShowMerge(_board[index].level);
    }
}

bool PackageItemContainer::CheckPackageEmpty() const {
    return Bound() && _board.HasRoom();
}

PackageItem* PackageItemContainer::GetEmptyItem() const {
    return Bound() ? GetItemByIndex(_board.FirstEmpty()) : nullptr;
}

PackageItem* PackageItemContainer::GetItemByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_cells.size())) {
        return nullptr;
    }
    return _cells[static_cast<size_t>(index)];
}

int PackageItemContainer::GetBagCount() const {
    return Bound() ? _board.BagCount() : 0;
}

PackageItem* PackageItemContainer::AddItem(int level, int subType) {
    const int index = Bound() ? BoardRules::Place(_board, BoardCell::Hero(level, subType)) : -1;
    if (index == -1) {
        _ctx.Toast(_ctx.GetString("tips_fullPackage"));
        return nullptr;
    }
    Draw(index);
    return GetItemByIndex(index);
}

void PackageItemContainer::AddMoneyItem() {
    if (Bound()) {
        // Place gives -1 on a full board, and Draw ignores it because GetItemByIndex finds no cell
        // there.
        Draw(BoardRules::Place(_board, {ItemType::Bag}));
    }
}

void PackageItemContainer::AddBox(int count) {
    // The copy shows which cells PlaceBoxes changed. Only those are redrawn, because Init on an
    // untouched cell would cut its running merge effect short. With two free cells and count 5,
    // two boxes are drawn and three are queued.
    const Board before = _board;
    const int queued = Bound() ? BoardRules::PlaceBoxes(_board, count) : std::max(0, count);
    for (int i = 0; i < Board::CellCount; ++i) {
        if (!(_board[i] == before[i])) {
            Draw(i);
        }
    }
    for (int i = 0; i < queued; ++i) {
        ItemData box;
        box.ItemType = ItemType::Box;
        boxQueue.push_back(box);
    }
    RefreshPackageDic();
}

void PackageItemContainer::ClearItemByIndex(int index) {
    if (!Bound() || !Board::Valid(index)) {
        return;
    }
    _board[index] = {};
    Draw(index);
    RefreshPackageDic();
}

void PackageItemContainer::CheckCacheItem(float dt) {
    _cacheTime += dt;
    if (_cacheTime < CacheSeconds) {
        return;
    }
    if (CheckPackageEmpty() && !boxQueue.empty()) {
        // The box leaves the queue before AddBox places it; if no cell took it, AddBox would queue
        // it again.
        boxQueue.pop_front();
        AddBox(1);
    }
    // Restarts from zero even when nothing was placed, and drops the excess: at 0.1 s a frame, the
    // second frame reaches 0.2 and the extra 0.05 is lost.
    _cacheTime = 0;
}

void PackageItemContainer::RefreshPackageDic() {
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return;
    }
    // Without cells the board does not stand for the saved one, so the saved entries stay
    // untouched.
    if (Bound()) {
        _board.WriteTo(player->ItemDatas);
    }
    _ctx.SavePlayer();
}

void PackageItemContainer::OnBagTap(int index) {
    const std::string range = BoardRules::RedBagMore(_board.BagCount()) ? "RedBagMore" : "RedBagLess";
    const int amount = BoardRules::RedBagAmount(
        {Config::Get<int>(range + "Min"), Config::Get<int>(range + "Max")});
    // The pop-up can outlast the board, so its callbacks hold only a weak reference, which expires
    // with the container. The cell is emptied on collecting, not on the tap.
    std::weak_ptr<bool> alive = _alive;
    const UIAction collect = [this, alive, index] {
        if (!alive.expired()) {
            ClearItemByIndex(index);
        }
    };
    GetMoneyView::Show(_ctx, {.amount = amount,
                              .source = EGetMoneyType::Board,
                              .onGet = collect,
                              .onAdGet = collect});
}

void PackageItemContainer::OnBoxDue(int index) {
    const PlayerData* player = _ctx.Player();
    // Zero means that nothing opened, so there is nothing to draw or save. A missing player counts
    // as level 0.
    if (BoardRules::OpenBox(_board, index, player != nullptr ? player->Level : 0) == 0) {
        return;
    }
    Draw(index);
    RefreshPackageDic();
}

}  // namespace quox
