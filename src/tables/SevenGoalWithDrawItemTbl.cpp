/*
 * Finds a withdrawal row by a linear walk; the pointer holds only while list stays unchanged.
 */
#include "tables/SevenGoalWithDrawItemTbl.h"

namespace quox {

const SevenGoalWithDrawItemConfig* SevenGoalWithDrawItemTbl::GetWithDrawItem(int id) const {
    for (const SevenGoalWithDrawItemConfig& row : list) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

}  // namespace quox
