#pragma once
// Task progress of the player record: one item per task ever touched, by task id.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

struct TaskConfig;

// What advances a task (the taskType column).
enum class ETaskType : int {
    EnergyByAd = 1,
    TotalAdCount = 2,
    Roulette = 3,
    Merge = 4,
    Sign = 5,
    KillEnemy = 6,
    TowerMaxLevel = 7,
    TotalMoney = 8,
    DailyTask = 9,
    Tower = 10,
    DH = 11,
};

// The tab of a task (the tabType column).
enum class ETaskTabType : int {
    DailyTask = 1,
    Archivement = 2,
    Bonus = 3,
};

// Progress of one task.
struct TaskItemData {
    std::string TaskId;
    int Count = 0;  // 0 … needCount
    bool Rewarded = false;

    // The task's row of the task table, or none when the table has no such task (the item is
    // then kept as it is: not counted, listed, reset or claimable, until a table has it again).
    std::shared_ptr<const TaskConfig> Config() const;
    // Count has reached the row's needCount (false without a row).
    bool Finished() const;
    // Back to no progress, not claimed.
    void Reset();
};
QUOX_SAVE_RECORD(TaskItemData, TaskId, Count, Rewarded)

struct TaskData {
    std::vector<TaskItemData> Tasks;

    // Adds count to every unfinished task of that type (capped at its target, never below 0;
    // the locked stages of a chain count too), then saves the player record.
    void AddTaskCount(ETaskType type, int count);
    // Sets every unfinished task of that type to count (capped), then saves.
    void SetTaskCount(ETaskType type, int count);
    // The stored item of taskId, appended with no progress when missing.
    TaskItemData& GetTask(std::string_view taskId);
    // Every daily task back to no progress, not claimed (first start of a day).
    void ResetDailyTask();
    // Some task is finished and not yet claimed.
    bool ShowRedPoint() const;

private:
    template <class Change>
    void ChangeTaskCount(ETaskType type, Change change);
};
QUOX_SAVE_RECORD(TaskData, Tasks)

}  // namespace quox
