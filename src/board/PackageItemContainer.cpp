#include "board/PackageItemContainer.h"

#include "board/BoardServices.h"
#include "board/PackageItem.h"
#include "save/PlayerData.h"

namespace quox {

namespace {

// Seconds between two placements of queued boxes.
constexpr float kCacheSeconds = 0.15f;

}  // namespace

PackageItemContainer& PackageItemContainer::Instance() {
    static PackageItemContainer instance;
    return instance;
}

void PackageItemContainer::Init(std::vector<PackageItem*> cells) {
    _cells = std::move(cells);
    _cacheTime = 0;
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
    const PlayerData* player = BoardServices::Player();
    if (player == nullptr) {
        return;
    }
    for (const PackageData& entry : player->ItemDatas) {
        PackageItem* cell = GetItemByIndex(entry.index);
        if (cell == nullptr) {
            continue;
        }
        const ItemData& item = entry.itemData;
        cell->Init(item.ItemType, item.Level, item.SubType);
    }
}

bool PackageItemContainer::CheckPackageEmpty() const {
    return GetEmptyItem() != nullptr;
}

PackageItem* PackageItemContainer::GetEmptyItem() const {
    for (PackageItem* cell : _cells) {
        if (cell->CurrentType == ItemType::Cell) {
            return cell;
        }
    }
    return nullptr;
}

PackageItem* PackageItemContainer::GetItemByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_cells.size())) {
        return nullptr;
    }
    return _cells[static_cast<size_t>(index)];
}

int PackageItemContainer::GetBagCount() const {
    int count = 0;
    for (const PackageItem* cell : _cells) {
        if (cell->CurrentType == ItemType::Bag) {
            ++count;
        }
    }
    return count;
}

PackageItem* PackageItemContainer::AddItem(int level, int subType) {
    PackageItem* cell = GetEmptyItem();
    if (cell == nullptr) {
        BoardServices::Toast(BoardServices::GetString("tips_fullPackage"));
        return nullptr;
    }
    cell->Init(ItemType::Item, level, subType);
    return cell;
}

void PackageItemContainer::AddMoneyItem() {
    if (PackageItem* cell = GetEmptyItem()) {
        cell->Init(ItemType::Bag, 0, 0);
    }
}

void PackageItemContainer::AddBox(int count) {
    for (int i = 0; i < count; ++i) {
        if (PackageItem* cell = GetEmptyItem()) {
            cell->Init(ItemType::Box, 0, 0);
        } else {
            ItemData queued;
            queued.ItemType = ItemType::Box;
            boxQueue.push_back(queued);
        }
    }
    RefreshPackageDic();
}

void PackageItemContainer::ClearItemByIndex(int index) {
    PackageItem* cell = GetItemByIndex(index);
    if (cell == nullptr) {
        return;
    }
    cell->Init(ItemType::Cell, 0, 0);
    RefreshPackageDic();
}

void PackageItemContainer::CheckCacheItem(float dt) {
    _cacheTime += dt;
    if (_cacheTime < kCacheSeconds) {
        return;
    }
    if (CheckPackageEmpty() && !boxQueue.empty()) {
        boxQueue.pop_front();
        AddBox(1);
    }
    _cacheTime = 0;
}

void PackageItemContainer::RefreshPackageDic() {
    PlayerData* player = BoardServices::Player();
    if (player == nullptr) {
        return;
    }
    for (const PackageItem* cell : _cells) {
        ItemData data;
        data.Index = cell->Index;
        data.ItemType = cell->CurrentType;
        data.Level = cell->Level;
        data.SubType = cell->SubType;
        PackageData* found = nullptr;
        for (PackageData& entry : player->ItemDatas) {
            if (entry.index == cell->Index) {
                found = &entry;
                break;
            }
        }
        if (found != nullptr) {
            found->itemData = data;
        } else {
            player->ItemDatas.push_back(PackageData{cell->Index, data});
        }
    }
    BoardServices::SavePlayer();
}

}  // namespace quox
