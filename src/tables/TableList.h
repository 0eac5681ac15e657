#pragma once
// Every table of the game in one place: the include of each table class and the one list
// from which the registry and the tools are generated. QUOX_TABLE_LIST(X) calls X(Name) for
// each asset name; the table class is Name##Tbl and its record class Name##Config.

#include "tables/BonusTbl.h"
#include "tables/ConfigTbl.h"
#include "tables/EnemyTbl.h"
#include "tables/HeroTbl.h"
#include "tables/LevelRewardTbl.h"
#include "tables/LevelTbl.h"
#include "tables/LevelUpRewardTbl.h"
#include "tables/LevelUpTbl.h"
#include "tables/OnlineRewardTbl.h"
#include "tables/PigLevelTbl.h"
#include "tables/RobotTbl.h"
#include "tables/RouletteTbl.h"
#include "tables/SevenGoalTbl.h"
#include "tables/SevenGoalWithDrawItemTbl.h"
#include "tables/ShopTbl.h"
#include "tables/SignOnlineRewardTbl.h"
#include "tables/SignTbl.h"
#include "tables/TaskTbl.h"
#include "tables/TechnologyTbl.h"
#include "tables/WinPhoneMiscTbl.h"
#include "tables/WinPhoneNoticeConfigTbl.h"
#include "tables/WinPhoneRobotConfigTbl.h"
#include "tables/WinPhoneTurntableRewardsTbl.h"
#include "tables/WithDrawNewPlayerTbl.h"
#include "tables/WithDrawTbl.h"
#include "tables/WithDrawVideoTbl.h"

#define QUOX_TABLE_LIST(X)      \
    X(Bonus)                    \
    X(Config)                   \
    X(Enemy)                    \
    X(Hero)                     \
    X(Level)                    \
    X(LevelReward)              \
    X(LevelUp)                  \
    X(LevelUpReward)            \
    X(OnlineReward)             \
    X(PigLevel)                 \
    X(Robot)                    \
    X(Roulette)                 \
    X(SevenGoal)                \
    X(SevenGoalWithDrawItem)    \
    X(Shop)                     \
    X(Sign)                     \
    X(SignOnlineReward)         \
    X(Task)                     \
    X(Technology)               \
    X(WinPhoneMisc)             \
    X(WinPhoneNoticeConfig)     \
    X(WinPhoneRobotConfig)      \
    X(WinPhoneTurntableRewards) \
    X(WithDraw)                 \
    X(WithDrawNewPlayer)        \
    X(WithDrawVideo)
