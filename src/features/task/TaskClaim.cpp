/*
 * Claims a task's reward in two steps. Start checks that the task is finished and unclaimed, then
 * opens the pop-up for its kind of reward with Complete as callback. Complete looks up the player
 * and the task again, marks the claim, adds experience and saves. Nothing is recorded in Start, so
 * a pop-up that never calls back leaves the task claimable.
 */
#include "features/task/TaskClaim.h"

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardScreen.h"
#include "save/ELevelUpExpType.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "tables/TaskTbl.h"
#include "ui/GameContext.h"

namespace quox::TaskClaim {

namespace {

// The reward kinds of the rewardType column.
enum class ERewardKind : int { Money = 1, Energy = 2, Box = 3, AuditMoney = 4 };

}  // namespace

// Gives null without the task table; Start and Complete then return without a message.
const TaskConfig* Config(std::string_view taskId) {
    const auto table = TableManager::GetTable<TaskTbl>();
    return table ? table->GetConfig(taskId) : nullptr;
}

void Start(const GameContext& ctx, const std::string& taskId) {
    PlayerData* player = RewardPlayer(ctx);
    const TaskConfig* config = Config(taskId);
    if (player == nullptr || config == nullptr) {
        return;
    }
    const TaskItemData& item = player->TaskData.GetTask(taskId);
    // Checked before Rewarded, so an unfinished task gets this toast in either case. With 5
    // needed, a count of 4 is refused and 5 passes.
    if (item.Count < config->needCount) {
        ctx.Toast(ctx.GetString("task_cannotreward"));
        return;
    }
    if (item.Rewarded) {
        ctx.Toast(ctx.GetString("task_rewarded"));
        return;
    }
    // The context outlives every pop-up; the claim is found again by its id when it completes.
    const GameContext* context = &ctx;
    const UIAction done = [context, taskId] { Complete(*context, taskId); };
    // A rewardType outside 1 to 4 matches no case, so no pop-up opens and the task stays
    // unclaimed.
    switch (static_cast<ERewardKind>(config->rewardType)) {
        case ERewardKind::Money:
            // The callback is handed over twice; should both run, the Rewarded check in Complete
            // stops the second.
            GetMoneyView::Show(ctx, {config->rewardCount, EGetMoneyType::Task, {}, done, done});
            break;
        case ERewardKind::Energy:
            GetFreeEnergyView::Show(ctx, {true, config->rewardCount, done});
            break;
        case ERewardKind::Box:
            GetBoxView::Show(ctx, {true, config->rewardCount, done});
            break;
        case ERewardKind::AuditMoney:
            GetMoneyView::Show(ctx, {.amount = config->rewardCount,
                                     .source = EGetMoneyType::Sell,
                                     .onGet = done,
                                     .auditLook = true});
            break;
    }
}

void Complete(const GameContext& ctx, const std::string& taskId) {
    PlayerData* player = RewardPlayer(ctx);
    const TaskConfig* config = Config(taskId);
    if (player == nullptr || config == nullptr) {
        return;
    }
    TaskItemData& item = player->TaskData.GetTask(taskId);
    if (item.Rewarded) {
        return;
    }
    // Claimed first and saved with the rest: a reward taken is never claimable again.
    item.Rewarded = true;
    player->AddExp(ELevelUpExpType::Task);
    // Claiming a task of the daily tab also counts as one step for tasks of type DailyTask.
    if (config->tabType == static_cast<int>(ETaskTabType::DailyTask)) {
        player->TaskData.AddTaskCount(ETaskType::DailyTask, 1);
    }
    // One save at the end covers the claim, the experience and the daily count.
    ctx.SavePlayer();
}

}  // namespace quox::TaskClaim
