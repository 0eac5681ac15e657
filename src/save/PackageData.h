#pragma once
// The merge board as saved in the player record: one PackageData per cell.

#include "save/SaveJsonWriter.h"

namespace quox {

// What a board cell holds (saved as its number).
enum class ItemType : int {
    Cell = 0,  // empty
    Item = 1,  // a hero of Level
    Bag = 2,   // a red bag
    Box = 3,   // a box
};

// Content of a cell.
struct ItemData {
    int Index = 0;
    quox::ItemType ItemType = quox::ItemType::Cell;
    int Level = 0;
    int SubType = 0;
};
QUOX_SAVE_RECORD(ItemData, Index, ItemType, Level, SubType)

// One board slot: its cell index and content.
struct PackageData {
    int index = 0;
    ItemData itemData;
};
QUOX_SAVE_RECORD(PackageData, index, itemData)

}  // namespace quox
