/*
 * Moves scheduled robots into the bonus pool. Generate works through the schedule in the public
 * record and either calls ChangeBonusData at once or starts a JoinLater routine that calls it
 * after the wait. ChangeBonusData looks the robot up in the schedule again, so the schedule itself
 * decides whether a join still takes place.
 */
#include "features/task/BonusRobotTask.h"

#include <algorithm>

#include "core/StringFormat.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "save/DataManager.h"

namespace quox {

BonusRobotTask::BonusRobotTask(DataManager& data)
    : SingletonBehaviour(std::string(TypeName)), _data(data) {}

void BonusRobotTask::Generate(bool isDelay) {
    for (RoutineId id : _pending) {
        StopRoutine(id);
    }
    _pending.clear();
    PublicData* pub = _data.PublicData();
    if (pub == nullptr) {
        return;
    }
    // A copy: joining removes the robot from the schedule.
    const std::vector<RobotData> scheduled = pub->BonusRobotKeyList;
    // Timestamps are in milliseconds, hence the division by 1000 below: a wait of 61500 becomes 61
    // whole seconds.
    const int64_t now = Utils::GetTimeStamp(Clock::Now());
    for (auto it = scheduled.rbegin(); it != scheduled.rend(); ++it) {
        const std::optional<DateTime> at = DateTime::Parse(it->Parm.value_or(""));
        if (!at) {
            Log::Error("robot " + it->Id + " has no joining time \"" + it->Parm.value_or("") +
                       "\": it joins now");
        }
        // A time that cannot be parsed counts as a wait of 0, so that robot joins now and does not
        // stay scheduled for good.
        const int64_t wait = at ? Utils::GetTimeStamp(*at) - now : 0;
        if (wait < 2 || !isDelay) {
            ChangeBonusData(*it);
            continue;
        }
        Log::Info("------" + std::to_string(wait / 1000));
        _pending.push_back(StartRoutine(JoinLater(static_cast<double>(wait / 1000), *it)));
    }
}

// The robot is taken by value because the list Generate walks is gone when the routine resumes.
Routine BonusRobotTask::JoinLater(double seconds, RobotData robot) {
    co_await WaitRealSeconds{seconds};
    ChangeBonusData(robot);
}

int BonusRobotTask::PendingJoins() const {
    // Ids of finished routines stay in _pending until the next Generate, so only the running ones
    // are counted.
    return static_cast<int>(std::count_if(_pending.begin(), _pending.end(),
                                          [this](RoutineId id) { return IsRoutineRunning(id); }));
}

void BonusRobotTask::ChangeBonusData(const RobotData& scheduled) {
    PublicData* pub = _data.PublicData();
    if (pub == nullptr) {
        return;
    }
    auto& list = pub->BonusRobotKeyList;
    auto entry = std::find_if(list.begin(), list.end(),
                              [&](const RobotData& r) { return r.Id == scheduled.Id; });
    if (entry == list.end()) {
        return;
    }
    RobotData robot = scheduled;
    robot.Level = RobotData::JoinedLevel;
    BonusData& bonus = pub->BonusData;
    bonus.AddNewBonusBuilding(robot, robot.Parm.value_or(""));
    Log::Info(Format("分红详情更新为:全网总数:{0},今日产出:{1},今日待产出:{2},名单人数:{3}",
                     bonus.BonusBuildingNum, bonus.TodayNewAddBonusBuildingNum,
                     bonus.TodayCanAddBonusBuildingNum,
                     static_cast<int>(bonus.BonusPlayerInfos.size())));
    for (RobotData& known : pub->RobotKeyList) {
        if (known.Id == robot.Id) {
            known.ChangeRobotData(robot);
        }
    }
    // The entry goes last but before the save, so the stored record holds the join and the
    // shortened schedule together.
    list.erase(entry);
    _data.SavePublicData();
}

}  // namespace quox
