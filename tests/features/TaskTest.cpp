// The task rules and the task screen on the game with its shipped tables: counters capped and
// frozen when finished, the daily reset, tasks the table no longer has, chains through
// preTaskId, one task per type on a tab, the claim through the reward pop-ups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashout/CashoutTestSupport.h"
#include "cashout/GetMoneyView.h"
#include "features/task/BonusView.h"
#include "features/task/TaskGridItem.h"
#include "features/task/TaskView.h"
#include "platform/Button.h"
#include "platform/ScrollList.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "save/TaskData.h"

namespace quox {
namespace {

using Ids = std::vector<std::string>;

class TaskTest : public cashout_test::CashoutFixture {
protected:
    TaskData& Tasks() { return Player().TaskData; }
    TaskItemData& Item(const std::string& id) { return Tasks().GetTask(id); }
    // The player record as the store holds it now (deciphered).
    std::string Stored() {
        Frame();  // saves wait for the end of the frame
        return game->GetDataManager()
            .decrypt(*store->GetString(DataManager::PlayerKey))
            .value_or("");
    }

    TaskView& Open() {
        TaskView::Show(Context());
        Frame();
        EXPECT_EQ(Current(), TaskView::UiName);
        return Screen<TaskView>(TaskView::UiName);
    }
    TaskGridItem& Row(const std::string& id) {
        auto* row = Screen<TaskView>(TaskView::UiName).Grid->FindAs<TaskGridItem>(id);
        EXPECT_NE(row, nullptr) << id;
        return *row;
    }
    void Press(Button* button) {
        ASSERT_TRUE(Usable(button)) << button->Name();
        button->onClick.Invoke();
        Frame();
    }
    // Takes the open money pop-up for free, then confirms the reward screen after it.
    void TakeMoney() {
        ASSERT_EQ(Current(), GetMoneyView::UiName);
        Run(2.6f);
        Press(Screen<GetMoneyView>(GetMoneyView::UiName).SmallGetBtn);
        if (Current() == "ui_reward") {
            Run(2.6f);
            Press(Ui().CurrentUI()->FindAs<Button>("SureButton"));
        }
    }
};

TEST_F(TaskTest, CountersAreCappedFrozenWhenFinishedAndSetCanLower) {
    Tasks().AddTaskCount(ETaskType::Merge, 25);
    Tasks().AddTaskCount(ETaskType::Merge, 25);
    EXPECT_EQ(Item("d_merge").Count, 30);  // capped at its target
    EXPECT_EQ(Item("a_merge100").Count, 50);
    // A negative amount never takes a counter below zero or back from done.
    Tasks().AddTaskCount(ETaskType::Merge, -100);
    EXPECT_EQ(Item("d_merge").Count, 30);
    EXPECT_EQ(Item("a_merge100").Count, 0);

    Tasks().SetTaskCount(ETaskType::TowerMaxLevel, 5);
    EXPECT_TRUE(Item("a_lv5").Finished());
    EXPECT_EQ(Item("a_lv10").Count, 5);
    // Set lowers an unfinished counter, never a finished one.
    Tasks().SetTaskCount(ETaskType::TowerMaxLevel, 3);
    EXPECT_EQ(Item("a_lv5").Count, 5);
    EXPECT_EQ(Item("a_lv10").Count, 3);
    // Money comes in large amounts: no overflow past the target.
    Tasks().AddTaskCount(ETaskType::TotalMoney, 2'147'483'000);
    Tasks().AddTaskCount(ETaskType::TotalMoney, 2'147'483'000);
    EXPECT_EQ(Item("d_money").Count, 2000);
    // Every change is saved at once.
    EXPECT_NE(Stored().find(R"({"TaskId":"d_money","Count":2000,"Rewarded":false})"),
              std::string::npos);
}

TEST_F(TaskTest, DailyResetLeavesAchievementsAndTasksTheTableLost) {
    Tasks().AddTaskCount(ETaskType::Sign, 1);
    Tasks().AddTaskCount(ETaskType::Merge, 100);
    Item("d_sign").Rewarded = true;
    Item("a_merge100").Rewarded = true;
    TaskItemData gone;
    gone.TaskId = "d_gone";
    gone.Count = 2;
    Tasks().Tasks.push_back(gone);
    EXPECT_TRUE(Tasks().ShowRedPoint());  // d_merge is finished, not claimed

    Tasks().ResetDailyTask();
    EXPECT_EQ(Item("d_sign").Count, 0);
    EXPECT_FALSE(Item("d_sign").Rewarded);
    EXPECT_EQ(Item("d_merge").Count, 0);
    EXPECT_EQ(Item("a_merge100").Count, 100);
    EXPECT_TRUE(Item("a_merge100").Rewarded);
    // The lost task keeps what it had, counts for no badge and is listed nowhere.
    EXPECT_EQ(Item("d_gone").Count, 2);
    EXPECT_EQ(Item("d_gone").Config(), nullptr);
    EXPECT_FALSE(Item("d_gone").Finished());
    EXPECT_FALSE(Tasks().ShowRedPoint());
    TaskView& view = Open();
    EXPECT_EQ(std::count(view.ShownTaskIds().begin(), view.ShownTaskIds().end(), "d_gone"), 0);

    // A table update that brings it back finds its progress where it was.
    EditTable("Task", [](nlohmann::json& rows) {
        nlohmann::json row = rows[0];
        row["taskId"] = "d_gone";
        row["taskType"] = 11;
        row["needCount"] = 2;
        rows.push_back(row);
    });
    EXPECT_TRUE(Item("d_gone").Finished());
    EXPECT_TRUE(Tasks().ShowRedPoint());
}

TEST_F(TaskTest, AChainShowsItsNextStageOnlyOnceTheStageBeforeIsClaimed) {
    Tasks().SetTaskCount(ETaskType::TowerMaxLevel, 12);
    TaskView& view = Open();
    view.ClickArchivement();
    // One task per type: the first stage of each chain.
    EXPECT_EQ(view.ShownTaskIds(), (Ids{"a_lv5", "a_kill500", "a_merge100"}));
    EXPECT_TRUE(Shown(Row("a_lv5").GetBtn));
    EXPECT_FALSE(Shown(Row("a_lv5").GotoBtn));
    EXPECT_EQ(Row("a_lv5").ProgressNum->text, "5/5");

    Press(Row("a_lv5").GetBtn);
    TakeMoney();
    EXPECT_EQ(Current(), TaskView::UiName);
    EXPECT_TRUE(Item("a_lv5").Rewarded);
    // Back on the screen the daily tab is selected; the chain's next stage, counted all
    // along, is finished already.
    EXPECT_EQ(std::count(view.ShownTaskIds().begin(), view.ShownTaskIds().end(), "d_ad"), 1);
    view.ClickArchivement();
    EXPECT_EQ(view.ShownTaskIds(), (Ids{"a_lv10", "a_kill500", "a_merge100"}));
    EXPECT_TRUE(Shown(Row("a_lv10").GetBtn));
}

TEST_F(TaskTest, ATabListsOneTaskPerTypeTheHigherSortAndClaimableFirst) {
    EditTable("Task", [](nlohmann::json& rows) {
        nlohmann::json row = rows[1];  // d_merge, sort 9
        row["taskId"] = "d_merge_more";
        row["needCount"] = 60;
        row["sort"] = 50;
        rows.push_back(row);
    });
    Tasks().AddTaskCount(ETaskType::Sign, 1);
    TaskView& view = Open();
    const Ids shown = view.ShownTaskIds();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "d_merge_more"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "d_merge"), 0);
    // The finished sign-in first, then the others by sort ascending.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "d_sign");
    EXPECT_EQ(shown[1], "d_daily");
    EXPECT_TRUE(Shown(view.Tabs[0].CanRewardObj));
    EXPECT_TRUE(Shown(view.Tabs[0].SelectedObj));
    EXPECT_FALSE(Shown(view.Tabs[1].CanRewardObj));
}

TEST_F(TaskTest, AClaimCountsOnceAndOnlyWhenTheRewardWasTaken) {
    Tasks().AddTaskCount(ETaskType::KillEnemy, 100);
    Tasks().AddTaskCount(ETaskType::Sign, 1);
    Open();
    // The energy pop-up closed without taking: still claimable.
    Press(Row("d_kill").GetBtn);
    ASSERT_EQ(Current(), "ui_getEnergy");
    Run(2.6f);
    Press(Ui().CurrentUI()->FindAs<Button>("CloseBtn"));
    EXPECT_EQ(Current(), TaskView::UiName);
    EXPECT_FALSE(Item("d_kill").Rewarded);
    EXPECT_EQ(Item("d_daily").Count, 0);
    EXPECT_TRUE(Shown(Row("d_kill").GetBtn));

    const int64_t money = Player().Money;
    Press(Row("d_sign").GetBtn);
    TakeMoney();
    EXPECT_EQ(Player().Money, money + 100);
    EXPECT_TRUE(Item("d_sign").Rewarded);
    EXPECT_EQ(Item("d_daily").Count, 1);
    EXPECT_TRUE(Shown(Row("d_sign").Rewarded));
    EXPECT_FALSE(Shown(Row("d_sign").GetBtn));
    // The claim is in the store at once.
    EXPECT_NE(Stored().find(R"({"TaskId":"d_sign","Count":1,"Rewarded":true})"), std::string::npos);
    // A second press only tells it was claimed.
    Row("d_sign").OnClickGetAward();
    Frame();
    EXPECT_EQ(Current(), TaskView::UiName);
    EXPECT_EQ(Item("d_daily").Count, 1);
}

TEST_F(TaskTest, AChainLinkThatNamesNoTaskStandsAsTheFirstStage) {
    EditTable("Task", [](nlohmann::json& rows) {
        for (auto& row : rows) {
            if (row["taskId"] == "b_ad10") {
                row["preTaskId"] = "b_missing";
            }
        }
    });
    TaskView& view = Open();
    view.ClickBonus();
    EXPECT_EQ(view.ShownTaskIds(), (Ids{"b_ad10"}));
    EXPECT_NE(log.Joined().find("task b_ad10: preTaskId b_missing names no task"),
              std::string::npos);
}

TEST_F(TaskTest, TheGoButtonOpensTheTaskScreenOrGoesHome) {
    TaskView& view = Open();
    Press(Row("d_sign").GotoBtn);
    EXPECT_EQ(Current(), "ui_sign");
    Ui().CloseUI();
    Frame();
    ASSERT_EQ(Current(), TaskView::UiName);
    EXPECT_EQ(view.ShownTaskIds().size(), 9u);
    Press(Row("d_merge").GotoBtn);
    EXPECT_EQ(Current(), "none");
}

TEST_F(TaskTest, AuditModeHidesTheBonusTab) {
    TaskView& view = Open();
    EXPECT_TRUE(Shown(view.Tabs[2].Button));
    Ui().CloseUI();
    EnterAudit();
    Open();
    EXPECT_FALSE(Shown(view.Tabs[2].Button));
    EXPECT_TRUE(Shown(view.Tabs[1].Button));
}

TEST_F(TaskTest, TheBonusScreensFeedButtonOpensThePiggyBank) {
    BonusView::Show(Context());
    Frame();
    ASSERT_EQ(Current(), BonusView::UiName);
    Press(Screen<BonusView>(BonusView::UiName).FeedButton);
    // The piggy bank's own screen, or the view manager's line while the game has none.
    EXPECT_TRUE(Current() == "ui_pig" ||
                log.Joined().find("ui not exist : ui_pig") != std::string::npos)
        << Current();
    // Without the setting the button says why it opens nothing.
    EditTable("Config", [](nlohmann::json& rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const auto& r) { return r["key"] == "BonusFeedWindow"; }),
                   rows.end());
    });
    Screen<BonusView>(BonusView::UiName).OnClickFeed();
    EXPECT_NE(log.Joined().find("the feed button opens nothing"), std::string::npos);
}

}  // namespace
}  // namespace quox
