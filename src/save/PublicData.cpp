/*
 * Builds a fresh public record: empty collections, default bonus data and one fixed random seed.
 */
#include "save/PublicData.h"

namespace quox {

PublicData PublicData::CreatePublicData() {
    PublicData data;
    data.TimerMap.clear();
    data.BonusData = quox::BonusData{};
    data.RobotKeyList.clear();
    data.BonusRobotKeyList.clear();
    data.BonusRandomSeed = 2020;
    return data;
}

}  // namespace quox
