// The phone-lottery screen in the game: the free first turn and the video turns after it, a
// refused video, the last turn of the day, the light's run onto the drawn slot and the reward
// confirmation, the round change on opening, a closed lottery, and the screen and its form as
// they are drawn (tests/golden/phone_*.png; QUOX_UPDATE_GOLDEN=1 writes new ones).
#include <gtest/gtest.h>

#include <string>

#include "cashout/CashoutTestSupport.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "features/phone/DHRedItem.h"
#include "features/phone/WinPhoneAddressForm.h"
#include "features/phone/WinPhoneTurnTableItem.h"
#include "features/phone/WinPhoneView.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "support/Golden.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

// Drives the real screen inside the game: tests set up the player record and tables first, open
// the screen, press its buttons and run frames. The outcome is read from the widgets, the record,
// the host's call counts and the log.
class WinPhoneViewTest : public cashout_test::CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        // With this object inactive it takes no part in the golden pictures.
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    }
    // Values that the screen reads on opening, such as the round or the open switch, must be set
    // before this call.
    WinPhoneView& Open() {
        WinPhoneView::Show(Context(), {});
        Frame();
        EXPECT_EQ(Current(), WinPhoneView::UiName);
        return Screen<WinPhoneView>(WinPhoneView::UiName);
    }
    // Only slot index of round 1 can be drawn.
    void OnlySlot(int index) {
        EditTable("WinPhoneTurntableRewards", [&](nlohmann::json& rows) {
            for (auto& row : rows) {
                if (row["round"] == 1 && row["rewardIndex"] != index) {
                    row["weight"] = 0;
                    // Weight 0 alone doesn't shut a slot out, because a usable slot of weight 0
                    // takes over the key of the slot before it. A draw limit of 0 removes it from
                    // the draw.
                    row["maxDrawCount"] = 0;
                }
            }
        });
    }
    std::string Toast() { return game->GetTipsView().TipsText->text; }
    // Runs frames until the reward confirmation opens (at most seconds).
    bool RunUntilReward(float seconds) {
        // Time is counted in frames of 1/60 s, and the search ends at the first frame on which the
        // reward screen is the current one.
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            Frame();
            if (Current() == RewardView::UiName) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(WinPhoneViewTest, TheFirstTurnIsFreeTheOthersNeedAVideo) {
    OnlySlot(2);  // JD 100 chips, 8 of them
    // Adds two goals for day 1, so that the turns below have something to count towards.
    EditTable("SevenGoal", [](nlohmann::json& rows) {
        for (int type : {SevenGoalType::WinPhoneSign, SevenGoalType::DH}) {
            rows.push_back({{"day", 1},
                            {"type", type},
                            {"desc", "x"},
                            {"icon", "i"},
                            {"maxProgress", 5},
                            {"score", 1},
                            {"rewardtype", 1},
                            {"rewardName", "n"},
                            {"money", 1}});
        }
    });
    // Comes after the table edit, so that the tasks are checked against the added rows too.
    Player().SevenGoalDatas.CheckTask(Player().Level);
    WinPhoneView& view = Open();
    EXPECT_EQ(view.LeftTimes->text, "剩余次数：10");
    EXPECT_EQ(view.TurnBtn->sprite, WinPhoneView::FreeTurnSprite);
    EXPECT_EQ(view.Items[2]->Name->text, Text("dh_item_jd2Chip"));
    EXPECT_EQ(view.Items[2]->Icon->sprite, "ui_icon_dh_6");

    view.TurnBtn->onClick.Invoke();
    EXPECT_EQ(host->Count("playVideoAd(6)"), 0);
    // The turn and its chips are booked at the press; the light that follows only shows a result
    // already in the record.
    EXPECT_EQ(Player().WinPhoneTurnCount, 9);
    EXPECT_EQ(Player().WinPhoneData.JDChipCount2, 8);
    EXPECT_EQ(Player().WinPhoneData.DrawCount(2), 1);
    EXPECT_TRUE(Shown(view.BigMask));
    EXPECT_EQ(Player().SevenGoalDatas.GetTaskProgress(SevenGoalType::DH, 1), 1);
    EXPECT_EQ(Player().SevenGoalDatas.GetTaskProgress(SevenGoalType::WinPhoneSign, 1), 1);
    // For slot 2 the first lap takes 0.8 s and the second reaches its target after another 0.1 +
    // 0.15 s. The announcement comes 0.8 s later, at 1.85 s, so one second falls inside the run.
    Run(1.0f);
    EXPECT_EQ(Current(), WinPhoneView::UiName) << "the light still runs";
    ASSERT_TRUE(RunUntilReward(3));
    EXPECT_TRUE(log.Has("ShowAwardView:awardType=3"));
    // The mask that covers the screen during the run has to be gone by now, or the next press
    // couldn't be made.
    EXPECT_FALSE(Shown(view.BigMask));
    EXPECT_TRUE(view.Items[2]->Occlude->ActiveSelf());
    // The reward screen gets the kind of prize first and the amount second; both must match what
    // was booked at the press.
    EXPECT_EQ(EnumAt<ERewardType>(CurrentParams(), 0), ERewardType::WinPhone_JD100Chip);
    EXPECT_EQ(std::any_cast<int>(CurrentParams().at(1)), 8);
    EXPECT_EQ(view.ChipItems[2]->Count->text, "8/100");
    // The bar shows the chips as a share of the cap: 8 / 100 = 0.08.
    EXPECT_FLOAT_EQ(view.ChipItems[2]->Progress->fillAmount, 0.08f);
    EXPECT_EQ(view.TurnBtn->sprite, WinPhoneView::VideoTurnSprite);

    // A refused video consumes no turn; the seven-day turn was counted already.
    Ui().CloseUI();
    Frame();
    host->video = "fail";
    view.TurnBtn->onClick.Invoke();
    // The host's answer arrives over the following frames, so the counts are read only after some
    // have run.
    Run(0.2f);
    EXPECT_EQ(host->Count("playVideoAd(6)"), 1);
    EXPECT_EQ(Player().WinPhoneTurnCount, 9);
    EXPECT_EQ(Player().SevenGoalDatas.GetTaskProgress(SevenGoalType::DH, 1), 2);
    EXPECT_EQ(Player().SevenGoalDatas.GetTaskProgress(SevenGoalType::WinPhoneSign, 1), 1);

    host->video = "ok";
    Run(3.5f);  // past the video cool-down
    view.TurnBtn->onClick.Invoke();
    Run(0.1f);
    // The turn is taken off once the video has succeeded. The refused one left it at 9, so this is
    // the first step down to 8.
    EXPECT_EQ(Player().WinPhoneTurnCount, 8);
    EXPECT_EQ(host->Count("playVideoAd(6)"), 2);
}

// Any slot may be drawn here. The longest run, onto slot 7, takes 0.8 + 1.0 + 0.8 = 2.6 s, so the
// wait of 4 s covers each of them.
TEST_F(WinPhoneViewTest, TheLastTurnOfTheDayAndThenNone) {
    Player().WinPhoneTurnCount = 1;
    WinPhoneView& view = Open();
    view.TurnBtn->onClick.Invoke();
    Run(0.1f);
    EXPECT_EQ(Player().WinPhoneTurnCount, 0);
    ASSERT_TRUE(RunUntilReward(4));
    Ui().CloseUI();
    Frame();
    EXPECT_EQ(view.LeftTimes->text, "剩余次数：0");
    view.TurnBtn->onClick.Invoke();
    EXPECT_EQ(Toast(), Text("win_phone_no_drawtimes"));
    // Still 1 after the second press: with no turns left the button gives a tip and draws nothing.
    EXPECT_EQ(Player().WinPhoneData.PlayCount, 1);
}

TEST_F(WinPhoneViewTest, ADrawnOutRoundMovesOnWhenTheScreenOpens) {
    // A reference into the live record, so the changes made further down act on the next opening
    // without being stored first.
    WinPhoneData& data = Player().WinPhoneData;
    // These counts meet the draw limits of round 1 in the shipped table; if that table changes,
    // this list has to follow.
    data.DrawCountList = {{0, 2}, {1, 3}, {2, 2}, {3, 1}, {4, 3}, {5, 2}, {6, 2}, {7, 2}};
    WinPhoneView& view = Open();
    EXPECT_EQ(data.CurrentRound, 2);
    EXPECT_TRUE(data.DrawCountList.empty());
    // The wheel already shows the prizes of round 2, so the round has to move before the slots are
    // filled in.
    EXPECT_EQ(view.Items[0]->Name->text, Text("dh_item_phone1Chip"));
    data.CurrentRound = 3;
    data.DrawCountList = {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}};
    Ui().CloseUI();
    Open();
    EXPECT_EQ(data.CurrentRound, 3) << "never past the last round";
}

TEST_F(WinPhoneViewTest, TheRulesPanelShowsTheRulesTextAndCloses) {
    WinPhoneView& view = Open();
    EXPECT_FALSE(Shown(view.RulePanel));
    view.RuleBtn->onClick.Invoke();
    EXPECT_TRUE(Shown(view.RulePanel));
    EXPECT_EQ(view.RuleText->text, Text("win_phone_tips_desc"));
    view.RuleCloseBtn->onClick.Invoke();
    EXPECT_FALSE(Shown(view.RulePanel));
    // The panel is left open on purpose while the screen closes. The same view is read again after
    // reopening, so the screen object is kept and its state has to be reset on opening.
    view.RuleBtn->onClick.Invoke();
    Ui().CloseUI();
    Open();
    EXPECT_FALSE(Shown(view.RulePanel)) << "hidden on every opening";
}

TEST_F(WinPhoneViewTest, AClosedLotteryTipsAndTurnsNothing) {
    // The switch is turned off before opening, as the tip is expected as soon as the screen
    // appears.
    EditTable("WinPhoneMisc", [](nlohmann::json& rows) { rows[0]["openFunction"] = false; });
    WinPhoneView& view = Open();
    EXPECT_EQ(Toast(), Text("win_phoneNotOpen"));
    // The screen does open, so the button can still be pressed and has to refuse by itself,
    // leaving turns and plays as they were.
    view.TurnBtn->onClick.Invoke();
    EXPECT_EQ(Player().WinPhoneTurnCount, 10);
    EXPECT_EQ(Player().WinPhoneData.PlayCount, 0);
}

TEST_F(WinPhoneViewTest, GoldenScreen) {
    // A partly filled chip bar and, with the next line, a full one, so that the picture covers
    // both states.
    Player().WinPhoneData.PhoneChipCount1 = 37;
    Player().WinPhoneData.RMBChipCount = 100;
    Player().WinPhoneTurnCount = 7;
    WinPhoneView& view = Open();
    // Lit by hand, so the picture shows a lit slot without depending on the timing of a run.
    view.Items[5]->SetLight(true);
    Frame();
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "phone_screen");
}

TEST_F(WinPhoneViewTest, GoldenAddressForm) {
    WinPhoneView& view = Open();
    view.AddressBtn->onClick.Invoke();
    // Sets the text without ending the edit, so the picture shows one filled input next to the
    // empty ones.
    view.AddressPanel->NameInput->SetText("张三");
    Frame();
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "phone_address");
}

}  // namespace
}  // namespace quox
