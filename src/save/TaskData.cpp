#include "save/TaskData.h"

#include <algorithm>

#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "tables/TaskTbl.h"

namespace quox {

std::shared_ptr<const TaskConfig> TaskItemData::Config() const {
    // Looked up on every use, so a reloaded table is seen at once; an unknown id is no row.
    auto table = TableManager::GetTable<TaskTbl>();
    if (!table)
        return nullptr;
    const TaskConfig* config = table->GetConfig(std::string_view(TaskId));
    return config ? std::shared_ptr<const TaskConfig>(table, config) : nullptr;
}

bool TaskItemData::Finished() const {
    auto config = Config();
    return config && Count >= config->needCount;
}

void TaskItemData::Reset() {
    Count = 0;
    Rewarded = false;
}

template <class Change>
void TaskData::ChangeTaskCount(ETaskType type, Change change) {
    if (auto table = TableManager::GetTable<TaskTbl>()) {
        for (const TaskConfig& config : table->list) {
            if (config.taskType != static_cast<int>(type))
                continue;
            TaskItemData& item = GetTask(config.taskId);
            // A finished task is frozen; a counter never goes below 0 nor above its target.
            if (item.Count < config.needCount)
                item.Count = std::max(0, change(item.Count, config.needCount));
        }
    }
    DataManager::SaveCurrentPlayer();
}

void TaskData::AddTaskCount(ETaskType type, int count) {
    ChangeTaskCount(type, [count](int current, int need) {
        // Money counts come in large amounts: add in 64 bits before the cap.
        return static_cast<int>(std::min<int64_t>(int64_t{current} + count, need));
    });
}

void TaskData::SetTaskCount(ETaskType type, int count) {
    ChangeTaskCount(type, [count](int, int need) { return std::min(count, need); });
}

TaskItemData& TaskData::GetTask(std::string_view taskId) {
    for (TaskItemData& item : Tasks) {
        if (item.TaskId == taskId)
            return item;
    }
    TaskItemData item;
    item.TaskId = std::string(taskId);
    Tasks.push_back(std::move(item));
    return Tasks.back();
}

void TaskData::ResetDailyTask() {
    auto table = TableManager::GetTable<TaskTbl>();
    if (!table)
        return;
    for (TaskItemData& item : Tasks) {
        const TaskConfig* config = table->GetConfig(std::string_view(item.TaskId));
        if (config && config->tabType == static_cast<int>(ETaskTabType::DailyTask))
            item.Reset();
    }
}

bool TaskData::ShowRedPoint() const {
    return std::any_of(Tasks.begin(), Tasks.end(),
                       [](const TaskItemData& item) { return item.Finished() && !item.Rewarded; });
}

}  // namespace quox
