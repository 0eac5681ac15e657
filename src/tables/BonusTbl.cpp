/*
 * Finds bonus rows by position without looking at their day field, so the table must be stored in
 * day order.
 */
#include "tables/BonusTbl.h"

namespace quox {

const BonusConfig* BonusTbl::GetBonusConfig(int day) const {
    if (day < 1 || static_cast<size_t>(day) > list.size()) {
        return nullptr;
    }
    return &list[static_cast<size_t>(day) - 1];
}

const BonusConfig* BonusTbl::RowForDay(int day) const {
    if (day < 1 || list.empty()) {
        return nullptr;
    }
    // With 30 rows, day 31 finds nothing here and falls through to row 30.
    if (const BonusConfig* row = GetBonusConfig(day)) {
        return row;
    }
    return &list.back();
}

}  // namespace quox
