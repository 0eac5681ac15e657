/*
 * Draws a video withdrawal's progress by stretching one random value over the row's range.
 */
#include "tables/WithDrawVideoTbl.h"

#include "platform/Random.h"

namespace quox {

float WithDrawVideoConfig::RandomResult() const {
    return randomRatioMin + (randomRatioMax - randomRatioMin) * Random::Value01();
}

}  // namespace quox
