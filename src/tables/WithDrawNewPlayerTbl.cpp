/*
 * Finds a new-player withdrawal row by scanning in table order, and draws its ratio by scaling one
 * random value onto the row's range.
 */
#include "tables/WithDrawNewPlayerTbl.h"

#include "platform/Random.h"

namespace quox {

const WithDrawNewPlayerConfig* WithDrawNewPlayerTbl::GetConfig(int id) const {
    for (const WithDrawNewPlayerConfig& record : list) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

float WithDrawNewPlayerConfig::RandomResult() const {
    return randomRatioMin + (randomRatioMax - randomRatioMin) * Random::Value01();
}

}  // namespace quox
