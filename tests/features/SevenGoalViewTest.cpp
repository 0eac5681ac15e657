// The seven-day goals screen in the whole game: its drawn look against the committed reference
// tests/golden/sevengoal_view.png (QUOX_UPDATE_GOLDEN=1 writes a new one and fails on
// purpose), the goal rows as records, the day bar, the go button of every goal kind, claims
// by the reward pop-ups in and out of audit mode, and the tier's withdrawal through the
// game-server client on a scripted HTTP client.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cashout/CashoutTestSupport.h"
#include "cashout/GetMoneyView.h"
#include "features/sevengoal/DayItem.h"
#include "features/sevengoal/SevenGoalItem.h"
#include "features/sevengoal/SevenGoalItemContent.h"
#include "features/sevengoal/SevenGoalView.h"
#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "online/Request.h"
#include "online/WeChatUtil.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/JsonRecord.h"
#include "platform/Text.h"
#include "save/EGetMoneyType.h"
#include "support/Golden.h"
#include "tables/SevenGoalTbl.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

// Plays the seven-day goals screen inside a running game and reads back its rows, pop-ups and
// toasts. A test first shapes the saved event and the goal table, lets CheckTask bring the two in
// line, and only then opens the screen and taps its widgets, with a frame after each tap. The
// first fixture covers the rows, the days, the go buttons and the claims. The second adds a fake
// HTTP client, on which a withdrawal stays in flight until the test answers it.
constexpr const char* kBase = "http://game.test/game/";

// A goal row of the table, day 1 unless told otherwise.
nlohmann::json Row(int type, int maxProgress, int day = 1, int rewardtype = 1) {
    // The claim test counts on the fixed values: the pop-up is handed the money of 30, and a claim
    // adds the score of 20.
    return {{"day", day},
            {"type", type},
            {"desc", "目标x次"},
            {"icon", "ui_icon_qd"},
            {"maxProgress", maxProgress},
            {"score", 20},
            {"rewardtype", rewardtype},
            {"rewardName", "奖励"},
            {"money", 30}};
}

class SevenGoalViewTest : public cashout_test::CashoutFixture {
protected:
    SevenGoalView& View() { return Screen<SevenGoalView>(SevenGoalView::UiName); }
    // A reference into the player's own save, so a change made here is what the screen shows.
    SevenGoalData& Event() { return Player().SevenGoalDatas; }
    void Open() {
        SevenGoalView::Show(Context());
        Frame();
    }
    // The event started days before today (the fixture's 2026-03-10), goals aligned.
    void StartedDaysAgo(int days) {
        // The start day is day 1, so today is day days + 1: a start two days ago makes it day 3.
        Event().StartTime = DateTime::From(2026, 3, 10).AddDays(-days).ToDateString();
        Event().CheckTask(Player().Level);
    }
    // The row of the goal of type on the shown day.
    SevenGoalItem& Item(int type) {
        // Rows are named after their type, and only those of the shown day are in the list.
        for (SevenGoalItem* item : View().Items()) {
            if (item->Name() == "SevenGoalItem" + std::to_string(type))
                return *item;
        }
        // This records the failure but doesn't stop the test, and a reference still has to be
        // returned, so the first row stands in.
        ADD_FAILURE() << "no row of type " << type;
        return *View().Items().front();
    }
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (SevenGoalItem* item : View().Items())
            names.push_back(item->Name());
        return names;
    }
    void Tap(Selectable& widget) {
        // On a refused tap this leaves only the helper: no frame is run and the test goes on.
        ASSERT_TRUE(widget.Click()) << widget.Name() << " takes no tap";
        Frame();
    }
    std::string Toast() { return game->GetTipsView().TipsText->text; }
    void Goals(nlohmann::json rows) {
        // Replaces the whole table, not just some rows. CheckTask then has to run so that the
        // event holds goals for the new rows, which the tests look up by type and day.
        EditTable("SevenGoal", [&](nlohmann::json& table) { table = rows; });
        Event().CheckTask(Player().Level);
    }
};

TEST_F(SevenGoalViewTest, DrawnOnDayThreeWithAClaimableAndAClaimedGoal) {
    // Hidden so that the board doesn't show in the picture compared at the end.
    game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    StartedDaysAgo(2);
    // Sign gets progress and no status, and still has to come out as claimable. Enemy below gets
    // only the status 2, which means claimed.
    Event().GetByDayType(SevenGoalType::Sign, 3)->CurrentProgress = 3;
    Event().GetByDayType(SevenGoalType::Enemy, 3)->Status = 2;
    Event().GetByDayType(SevenGoalType::DropRedPocket, 3)->CurrentProgress = 1;
    Event().CurrentProgress = 60;
    Event().CheckTask(Player().Level);
    Open();
    ASSERT_EQ(Current(), SevenGoalView::UiName);
    // Claimable first, then in progress in table order, claimed last.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"SevenGoalItem6", "SevenGoalItem2",
                                                    "SevenGoalItem5", "SevenGoalItem8"}));
    EXPECT_TRUE(Shown(Item(6).GetButton));
    EXPECT_TRUE(Shown(Item(8).Got));
    // The test set no progress for this goal, yet a claimed row has to read as full.
    EXPECT_EQ(Item(8).ProgressText->text, "击败敌人200个(200/200)");
    EXPECT_TRUE(Shown(View().DayItems()[2]->ClickObj));
    // The dot marks a day with a goal ready to claim. Day 3 has Sign waiting, day 1 has none.
    EXPECT_TRUE(Shown(View().DayItems()[2]->RedPoint));
    EXPECT_FALSE(Shown(View().DayItems()[0]->RedPoint));
    EXPECT_EQ(View().ProgressText1->text, "活动进度：60/250");
    Run(1);
    // The event ends with day 7, five days after today's midnight. At ten in the morning that
    // leaves 4 days and 14 hours.
    EXPECT_EQ(View().CountDownText->text, "4天14小时");
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "sevengoal_view");
}

TEST_F(SevenGoalViewTest, ARowShowsItsTargetForEveryXAndItsProgressCapped) {
    SevenGoalConfig row;
    row.day = 2;
    row.type = SevenGoalType::Enemy;
    // Both x stand for the target of 5. The first one doesn't take the row's day, which is 2 here
    // so that a mix-up would show.
    row.desc = "x天击败x个";
    row.maxProgress = 5;
    row.score = 15;
    row.money = 40;
    struct Case {
        int progress;
        int status;
        const char* desc;
        int shown;
        int sort;
    };
    // The sort number puts the smallest on top: claimable (status 1) gets 1, in progress 2 and
    // claimed 3. Progress of 7 against a target of 5 is shown as 5.
    const Case cases[] = {
        {1, 0, "5天击败5个(1/5)", 1, 2},
        {7, 1, "5天击败5个(5/5)", 5, 1},  // counted on past the target
        {5, 2, "5天击败5个(5/5)", 5, 3},
    };
    for (const Case& c : cases) {
        const SevenGoalItemData goal{2, SevenGoalType::Enemy, c.progress, 5, c.status};
        const SevenGoalItemContent record = SevenGoalItemContent::Make(goal, row);
        EXPECT_EQ(record.desc, c.desc);
        EXPECT_EQ(record.currentProgress, c.shown);
        EXPECT_EQ(record.sort, c.sort);
        // The record's goal is the row's score, not its target.
        EXPECT_EQ(record.goal, 15);
        EXPECT_EQ(record.money, 40.0f);
    }
}

TEST_F(SevenGoalViewTest, TheDayBarMovesOnceFromDayFiveAndLaterDaysWaitOutsideAudit) {
    StartedDaysAgo(3);  // day 4
    Open();
    EXPECT_EQ(View().DayTransform->position.x, 0);
    // The list counts from 0, so item 4 is day 5, which is tomorrow here. The press only brings a
    // toast, and the shown day stays 4.
    Tap(*View().DayItems()[4]->DayBtn);
    EXPECT_EQ(Toast(), "该天目标尚未开启");
    EXPECT_EQ(View().NowDay(), 4);
    Tap(*View().DayItems()[0]->DayBtn);
    EXPECT_EQ(View().NowDay(), 1);
    EXPECT_TRUE(Shown(View().DayItems()[0]->ClickObj));
    EXPECT_FALSE(Shown(View().DayItems()[3]->ClickObj));
    Ui().CloseUI();

    StartedDaysAgo(4);  // day 5
    // The second entry proves that the shift is set and not added up: a bar moved again from where
    // it stood would be at twice LateDayShift.
    for (int entry = 0; entry < 2; ++entry) {
        Open();
        EXPECT_EQ(View().DayTransform->position.x, -SevenGoalView::LateDayShift) << entry;
        Ui().CloseUI();
    }
}

TEST_F(SevenGoalViewTest, EveryGoButtonLeadsWhereItsGoalAdvances) {
    nlohmann::json rows = nlohmann::json::array();
    // Only the video goal has a target of 1, so a single video completes it. The others stay short
    // of 5 and keep their go button.
    for (int type = 1; type <= 10; ++type)
        rows.push_back(Row(type, type == SevenGoalType::Ad ? 1 : 5));
    Goals(rows);
    struct Case {
        int type;
        const char* screen;  // what shows after the press
    };
    const Case cases[] = {
        {SevenGoalType::MaxLevel, "none"},      {SevenGoalType::Roulette, "ui_zx"},
        {SevenGoalType::DropRedPocket, "none"}, {SevenGoalType::Sign, "ui_sign"},
        {SevenGoalType::Compose, "none"},       {SevenGoalType::Enemy, "none"},
        {SevenGoalType::Level, "none"},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, because the press before it led away from the screen and
        // ReturnHome cleared what it opened.
        Open();
        Tap(*Item(c.type).GotoButton);
        EXPECT_EQ(Current(), c.screen) << "type " << c.type;
        Ui().ReturnHome();
    }
    // Both phone-lottery kinds ask for the lottery over the goals screen.
    for (int type : {SevenGoalType::WinPhoneSign, SevenGoalType::DH}) {
        LogCapture capture;
        Open();
        Tap(*Item(type).GotoButton);
        // Either outcome proves that the lottery was asked for: the screen is up, or the log says
        // that no such screen exists.
        EXPECT_TRUE(Current() == "ui_winPhone" || capture.Has("ui not exist : ui_winPhone"))
            << "type " << type;
        Ui().ReturnHome();
    }

    // The video goal: its own video, counted and shown in place.
    Open();
    EXPECT_EQ(Item(SevenGoalType::Ad).GotoButton->sprite, "ui_btn_gksp");
    Tap(*Item(SevenGoalType::Ad).GotoButton);
    // Tap has already run one frame. This one more passes before the video's result is read.
    Frame();
    EXPECT_EQ(host->Count("playVideoAd(3)"), 1);
    EXPECT_EQ(Event().GetTaskProgress(SevenGoalType::Ad, 1), 1);
    EXPECT_TRUE(Shown(Item(SevenGoalType::Ad).GetButton));
    EXPECT_TRUE(Shown(View().DayItems()[0]->RedPoint));
    // Unlike the other go buttons, this one leaves the goals screen open, and the row turns
    // claimable on it.
    EXPECT_EQ(Current(), SevenGoalView::UiName);
}

TEST_F(SevenGoalViewTest, AClaimCountsOnlyWhenTheMoneyIsTakenAndOnlyOnce) {
    // One step completes Sign, while Compose stays unfinished at 0 of 5.
    Goals({Row(SevenGoalType::Sign, 1), Row(SevenGoalType::Compose, 5)});
    Event().AddTaskProgress(SevenGoalType::Sign, 1);
    Open();
    Tap(*Item(SevenGoalType::Compose).GotoButton);  // not complete: closes, claims nothing
    Open();
    Tap(*Item(SevenGoalType::Sign).GetButton);
    ASSERT_EQ(Current(), GetMoneyView::UiName);
    // A copy, because the take actions in it are still called after the pop-up has closed.
    const UIParams parms = CurrentParams();
    ASSERT_EQ(parms.size(), 5u);
    EXPECT_EQ(std::any_cast<int>(parms[0]), 30);
    EXPECT_EQ(std::any_cast<EGetMoneyType>(parms[1]), EGetMoneyType::Seven);
    Ui().CloseUI();  // closed without a take
    EXPECT_EQ(Current(), SevenGoalView::UiName);
    // Status 1 is complete but unclaimed. Opening the pop-up must not change it, or closing
    // without a take would lose the reward.
    EXPECT_EQ(Event().GetByDayType(SevenGoalType::Sign, 1)->Status, 1);
    EXPECT_EQ(Event().CurrentProgress, 0);
    // Both takes lead to the claim; the second finds it claimed.
    std::any_cast<UIAction>(parms[3])();
    std::any_cast<UIAction>(parms[4])();
    EXPECT_EQ(Event().GetByDayType(SevenGoalType::Sign, 1)->Status, 2);
    // The row's score of 20 counted once. A second claim would have made it 40.
    EXPECT_EQ(Event().CurrentProgress, 20);
    Ui().CloseUI();
    Open();
    EXPECT_EQ(RowNames().back(), "SevenGoalItem6") << "the claimed goal goes to the bottom";
    EXPECT_TRUE(Shown(Item(SevenGoalType::Sign).Got));
}

TEST_F(SevenGoalViewTest, AuditModeHidesTheTierAndPaysByTheRowsRewardType) {
    EnterAudit();
    // Here the fourth argument, the reward type, differs from row to row, as it picks the pop-up
    // in audit mode: 4 the audit money, 3 the box, 2 the energy. The 9 matches none of them. The
    // last row belongs to day 3 and is used at the end.
    Goals({Row(SevenGoalType::Sign, 1, 1, 4), Row(SevenGoalType::Compose, 1, 1, 3),
           Row(SevenGoalType::Enemy, 1, 1, 2), Row(SevenGoalType::Roulette, 1, 1, 9),
           Row(SevenGoalType::Sign, 1, 3, 4)});
    // One step reaches the target of 1, so all four types of day 1 can be claimed.
    for (int type : {SevenGoalType::Sign, SevenGoalType::Compose, SevenGoalType::Enemy,
                     SevenGoalType::Roulette})
        Event().AddTaskProgress(type, 1);
    Open();
    EXPECT_FALSE(Shown(View().Audit));
    EXPECT_EQ(View().OAudit->position.y, SevenGoalView::AuditOPosition.y);
    EXPECT_EQ(View().AuditBg->size.y, SevenGoalView::AuditBgHeight);
    EXPECT_EQ(View().AuditBg->position.y, SevenGoalView::AuditBgPosition.y);
    EXPECT_EQ(Item(SevenGoalType::Sign).MoneyDesc->text, "奖励");
    EXPECT_FALSE(Shown(Item(SevenGoalType::Sign).DescBg));
    EXPECT_EQ(Item(SevenGoalType::Sign).ItemImage->scale.x, SevenGoalItem::AuditIconScale);
    struct Case {
        int type;
        const char* screen;
    };
    const Case cases[] = {
        {SevenGoalType::Sign, "ui_getAuditMoney"},
        {SevenGoalType::Compose, "ui_getBox"},
        {SevenGoalType::Enemy, "ui_getEnergy"},
        {SevenGoalType::Roulette, SevenGoalView::UiName},  // no audit reward: nothing
    };
    for (const Case& c : cases) {
        Open();
        Tap(*Item(c.type).GetButton);
        EXPECT_EQ(Current(), c.screen) << "type " << c.type;
        Ui().ReturnHome();
    }
    // A later day opens in audit mode.
    Open();
    Tap(*View().DayItems()[2]->DayBtn);
    EXPECT_EQ(View().NowDay(), 3);
    // Only the Sign row of day 3 is listed, so the rows followed the change of day.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"SevenGoalItem6"}));
}

// The tier through the game server on a scripted HTTP client.
class SevenGoalDrawTest : public SevenGoalViewTest {
protected:
    void SetUp() override {
        // The base has to run first, since the lines below use the game and the player's data.
        SevenGoalViewTest::SetUp();
        game->GetNetWork().Url = kBase;
        // Added only when the context has none. The press of an unbound player needs it to start
        // the binding.
        if (Context().weChat == nullptr)
            Context().weChat = &game->GetWorld().PersistentRoot().Add<WeChatUtil>();
        // Exactly the tier's target, so progress doesn't stand in the way of a withdrawal unless a
        // test lowers it.
        Event().CurrentProgress = 250;
        Frame();
    }
    // The cast isn't checked at run time and relies on the fixture's game running on the fake
    // client.
    FakeHttpClient& Http() { return static_cast<FakeHttpClient&>(game->Http()); }
    std::vector<std::string> WithdrawIds() { return cashout_test::SentWithdrawIds(Http(), kBase); }
    void AnswerWithdraw(bool success) {
        // The outer reply says "success" either way, and the grant itself is the flag inside
        // WithdrawResp. A refusal is thus a normal answer, not a failed request. The request must
        // have been sent before this is called.
        ASSERT_TRUE(Http().Answer(
            std::string(kBase) + "withdraw",
            cashout_test::ServerReply("success", ToJsonText(WithdrawResp{success, 0, 0}))));
        // Gives the screen a frame to take in the answer before the test reads toast and status.
        Frame();
    }
    int TierStatus() { return Event().GetWithDrawInfo(1)->Status; }
};

TEST_F(SevenGoalDrawTest, OnlyTheServersGrantMarksTheTierWithdrawn) {
    Open();
    // Not bound: the press starts the binding and sends no withdrawal.
    Tap(*View().DrawButton);
    EXPECT_TRUE(WithdrawIds().empty());
    EXPECT_EQ(host->Count("wLogin"), 1);

    Player().BindWeChat = true;
    Tap(*View().DrawButton);
    Tap(*View().DrawButton);  // while the first is in flight
    // Two presses, one id: the second is dropped while the first waits for its answer.
    EXPECT_EQ(WithdrawIds(), (std::vector<std::string>{"700000001"}));
    EXPECT_TRUE(View().Drawing());
    AnswerWithdraw(false);
    EXPECT_EQ(Toast(), Text("withdraw_fail"));
    EXPECT_EQ(TierStatus(), 0) << "a refusal leaves the tier open";
    EXPECT_FALSE(View().Drawing());

    Tap(*View().DrawButton);
    // Two in all, so the refusal freed the button for another try.
    EXPECT_EQ(WithdrawIds().size(), 2u);
    AnswerWithdraw(true);
    EXPECT_EQ(Toast(), Text("withdraw_success"));
    EXPECT_EQ(TierStatus(), 2);
    // The type is written with its namespace because plain Text is used in this test to look up a
    // message.
    EXPECT_EQ(dynamic_cast<quox::Text*>(View().DrawButton->FindChild("Text"))->text, "已提现");
    Tap(*View().DrawButton);
    EXPECT_EQ(Toast(), Text("withdraw_haveDone"));
    // Still two: the press on a withdrawn tier ends in a toast and sends nothing.
    EXPECT_EQ(WithdrawIds().size(), 2u);
}

TEST_F(SevenGoalDrawTest, TheTierWaitsForItsProgress) {
    Player().BindWeChat = true;
    // One short of the target of 250.
    Event().CurrentProgress = 249;
    Open();
    Tap(*View().DrawButton);
    EXPECT_EQ(Toast(), Text("qrmb_8"));
    // The table raised the target after the screen was filled.
    Ui().CloseUI();
    Event().CurrentProgress = 250;
    Open();
    // The open screen was filled with a target of 250, and the table now says 300. The press has
    // to go by the table, so a progress of 250 is refused, with a different message from the one
    // above.
    EditTable("SevenGoalWithDrawItem", [](nlohmann::json& rows) { rows[0]["maxProgress"] = 300; });
    Tap(*View().DrawButton);
    EXPECT_EQ(Toast(), Text("withdraw_processNotEnough"));
    // Covers both presses: neither refusal reached the server.
    EXPECT_TRUE(WithdrawIds().empty());
}

}  // namespace
}  // namespace quox
