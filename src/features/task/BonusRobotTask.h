#pragma once
// The service that lets the scheduled robots join the bonus pool: each one at its own
// joining time, or at once when that time has passed (or the run was not a waiting one).

#include <memory>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "save/BonusData.h"

namespace quox {

class DataManager;

class BonusRobotTask : public SingletonBehaviour<BonusRobotTask> {
public:
    static constexpr const char* TypeName = "BonusRobotTask";

    // Joins through the public record of data (borrowed).
    explicit BonusRobotTask(DataManager& data);

    // Arms every robot of the schedule anew, last scheduled first: the due ones (or all of
    // them when isDelay is false) join at once, the others when their time comes. Waits of an
    // earlier call are dropped first, so a robot never joins twice.
    void Generate(bool isDelay);
    // The robot joins the pool: level 40, one building more, out of the schedule; saved.
    // Nothing when it is no longer scheduled (it joined already).
    void ChangeBonusData(const RobotData& robot);
    // How many joins wait for their time.
    int PendingJoins() const;

private:
    Routine JoinLater(double seconds, RobotData robot);

    DataManager& _data;
    std::vector<RoutineId> _pending;
};

}  // namespace quox
