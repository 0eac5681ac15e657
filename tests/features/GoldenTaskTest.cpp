// The task and bonus-pool screens as they are drawn, compared with the committed references
// tests/golden/task_*.png (QUOX_UPDATE_GOLDEN=1 writes new ones and fails on purpose): the
// daily tab with a claimable task and one under way, and the pool after the robot runs of the
// days since it opened.
#include <gtest/gtest.h>

#include <string>

#include "cashout/CashoutTestSupport.h"
#include "features/task/BonusView.h"
#include "features/task/TaskView.h"
#include "save/PlayerData.h"

namespace quox {
namespace {

class GoldenTaskTest : public cashout_test::GoldenScreenFixture {};

TEST_F(GoldenTaskTest, DailyTab) {
    Player().TaskData.AddTaskCount(ETaskType::Sign, 1);
    Player().TaskData.AddTaskCount(ETaskType::Merge, 12);
    TaskView::Show(Context());
    ASSERT_EQ(Current(), TaskView::UiName);
    ExpectMatchesReference("task_view");
}

TEST_F(GoldenTaskTest, BonusPool) {
    ASSERT_FALSE(game->GetDataManager().PublicData()->BonusData.BonusPlayerInfos.empty());
    BonusView::Show(Context());
    ASSERT_EQ(Current(), BonusView::UiName);
    ExpectMatchesReference("task_bonus");
}

}  // namespace
}  // namespace quox
