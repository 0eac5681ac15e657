/*
 * Looks tiers up through a short-lived WithDrawRule; the returned row outlives it because it
 * points into list.
 */
#include "tables/WithDrawTbl.h"

#include "tables/WithDrawRule.h"

namespace quox {

const WithDrawConfig* WithDrawTbl::GetDrawItemById(int id) const {
    return WithDrawRule(list).Tier(id);
}

int WithDrawTbl::GetMaxCountById(int id) const {
    const WithDrawConfig* row = GetDrawItemById(id);
    return row != nullptr ? row->maxCount : 0;
}

}  // namespace quox
