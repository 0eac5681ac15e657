#pragma once
// Claiming a task's reward: the reward pop-up of its kind, and the claim recorded only when
// the reward was taken there (a pop-up closed without taking leaves the task claimable).

#include <string>
#include <string_view>

namespace quox {

struct GameContext;
struct TaskConfig;

namespace TaskClaim {

// The task table's row of taskId, or none.
const TaskConfig* Config(std::string_view taskId);
// Opens the reward pop-up of taskId; a toast ("task_cannotreward", "task_rewarded") when it is
// not reached or already claimed, nothing for an unknown task or reward kind.
void Start(const GameContext& ctx, const std::string& taskId);
// The reward of taskId was taken: claimed (saved at once), task experience, and a daily task
// counts for the daily-task counter. A second call for the same claim does nothing.
void Complete(const GameContext& ctx, const std::string& taskId);

}  // namespace TaskClaim
}  // namespace quox
