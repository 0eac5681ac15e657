/*
 * Finds a hero row by comparing its Level field, so the lookup does not depend on row order.
 */
#include "tables/HeroTbl.h"

namespace quox {

const HeroConfig* HeroTbl::GetConfig(int id) const {
    for (const HeroConfig& record : list) {
        if (record.Level == id)
            return &record;
    }
    return nullptr;
}

}  // namespace quox
