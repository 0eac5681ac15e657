#pragma once
// The daily robot run of the bonus pool: at 12:00 local time a number of robots given by the
// day's row of the bonus table is chosen, each to join the pool one minute after the one
// before. At every start the days missed since the pool opened are run first, then today's
// noon is run at once (past 12:00) or waited for. The days run are kept in the public record.

#include <string>

#include "core/SingletonBehaviour.h"
#include "platform/DateTime.h"

namespace quox {

class BonusRobotTask;
class DataManager;
class SDKManager;
struct PublicData;

class RobotTask : public SingletonBehaviour<RobotTask> {
public:
    static constexpr const char* TypeName = "RobotTask";
    // The most robots the first run takes from the robot table.
    static constexpr size_t MaxRobots = 100;

    // Runs on the records of data, the pool's start date of sdk and the joins of joiners (all
    // borrowed).
    RobotTask(DataManager& data, const SDKManager& sdk, BonusRobotTask& joiners);

    // Takes the public record and starts the schedule. A second start in the same run of the
    // program replaces the first one's waiting noon run and joiners.
    void Init();
    // The run of the day of now (the pool's start date is day 1): chooses the day's robots,
    // refreshes the pool, schedules the joiners one minute apart from now, records the day.
    void Run(DateTime now, bool isDelay);
    // True while today's noon run is waited for.
    bool NoonPending() const;

private:
    void StartTask();
    Routine NoonRun(double seconds, DateTime noon);
    // The pool's start date, or none (logged) when the setting is no date.
    std::optional<DateTime> OpenDate() const;

    DataManager& _dataManager;
    const SDKManager& _sdk;
    BonusRobotTask& _bonusRobotTask;
    PublicData* _data = nullptr;
    RoutineId _noonRun = 0;
};

}  // namespace quox
