/*
 * Keeps the pool's counters in step: the daily run takes the income figures from the table and
 * works out the room, and each joining robot then uses up one place of it.
 */
#include "save/BonusData.h"

#include "tables/BonusTbl.h"
#include "tables/RobotTbl.h"
#include "tables/TableManager.h"

namespace quox {

RobotData::RobotData(const RobotConfig& config)
    : Id("robot_" + std::to_string(config.id)),
      NickName(config.nickName),
      Photo(config.photo),
      Level(CandidateLevel) {}

void BonusData::RefreshBonusData(int day) {
    if (day >= 2) {
        const auto table = TableManager::GetTable<BonusTbl>();
        // Without a table or a row the three incomes keep their old values.
        if (const BonusConfig* row = table ? table->RowForDay(day) : nullptr) {
            YesterdayIncome = row->todayAdIncome;
            HistoryIncome = row->totalAdIncome;
            OneBuildingYesterdayIncome = row->dailyEachOneBonus;
        }
        TodayNewAddBonusBuildingNum = 0;
        BonusPlayerInfos.clear();
    }
    CalTodayCanAddBuildingNum(day);
}

void BonusData::CalTodayCanAddBuildingNum(int day) {
    // On day 3 with 250 built the room is 3 × 100 − 250 = 50, so places unused on earlier days
    // carry over.
    TodayCanAddBonusBuildingNum = day * 100 - BonusBuildingNum;
}

void BonusData::AddNewBonusBuilding(const RobotData& robot, const std::string& timeStr) {
    if (TodayCanAddBonusBuildingNum < 1) {
        return;
    }
    BonusBuildingNum += 1;
    TodayNewAddBonusBuildingNum += 1;
    TodayCanAddBonusBuildingNum -= 1;
    if (BonusPlayerInfos.size() < MaxPlayerInfos) {
        // "yyyy-MM-dd 08:30:00" leaves "08:30:00"; a text without a space gives an empty time.
        const size_t space = timeStr.find(' ');
        BonusPlayerInfos.emplace_back(robot.NickName, robot.Photo,
                                      space == std::string::npos ? "" : timeStr.substr(space + 1));
    }
}

}  // namespace quox
