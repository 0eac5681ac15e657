/*
 * Finds a task by scanning list in order; the result points into list.
 */
#include "tables/TaskTbl.h"

namespace quox {

const TaskConfig* TaskTbl::GetConfig(std::string_view id) const {
    for (const TaskConfig& record : list) {
        if (record.taskId == id)
            return &record;
    }
    return nullptr;
}

}  // namespace quox
