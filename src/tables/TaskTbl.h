#pragma once
// The task table, looked up by task id.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One task.
struct TaskConfig {
    std::string taskId;
    std::string preTaskId;
    int tabType = 0;
    int taskType = 0;
    int needCount = 0;
    std::string desc;
    int rewardType = 0;
    int rewardCount = 0;
    std::string rewardIcon;
    std::string rewardName;
    std::string window;
    int sort = 0;
};
QUOX_RECORD(TaskConfig, taskId, preTaskId, tabType, taskType, needCount, desc, rewardType,
            rewardCount, rewardIcon, rewardName, window, sort)

// The Task table (asset "Task").
class TaskTbl : public TableClass<TaskConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Task";

    using TableClass::GetConfig;
    // The first task whose taskId equals id; none otherwise.
    const TaskConfig* GetConfig(std::string_view id) const override;
};

}  // namespace quox
