#include "save/BonusData.h"

#include "tables/RobotTbl.h"

namespace quox {

RobotData::RobotData(const RobotConfig& config)
    : Id("robot_" + std::to_string(config.id)),
      NickName(config.nickName),
      Photo(config.photo),
      Level(39) {}

}  // namespace quox
