#pragma once
// The device-wide record: robot rivals, the days of the daily robot run and the bonus pool.

#include <string>
#include <vector>

#include "save/BonusData.h"
#include "save/SaveJsonWriter.h"

namespace quox {

struct PublicData {
    std::vector<RobotData> BonusRobotKeyList;
    std::vector<std::string> TimerMap;  // "yyyy-MM-dd" of each day the robot run happened
    quox::BonusData BonusData;
    std::vector<RobotData> RobotKeyList;
    int BonusRandomSeed = 2020;

    // A new record: empty lists, a new pool, seed 2020.
    static PublicData CreatePublicData();
    // Per-frame step; the public record has no clocks.
    void UpdateTime(float deltaTime) { (void)deltaTime; }
};
QUOX_SAVE_RECORD(PublicData, BonusRobotKeyList, TimerMap, BonusData, RobotKeyList, BonusRandomSeed)

}  // namespace quox
