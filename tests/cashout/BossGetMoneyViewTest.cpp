// The boss money pop-up: the delayed close button, a video that takes exactly the first
// stored packet, and closing or an empty list that keep everything as it was.

#include "cashout/BossGetMoneyView.h"

#include <gtest/gtest.h>

#include <vector>

#include "CashoutTestSupport.h"
#include "save/ERewardType.h"
#include "save/PlayerData.h"

namespace quox {
namespace {

using cashout_test::CashoutFixture;

// Tests fill BossRedPocketList, show the pop-up through the game's UIManager and judge the outcome
// by the player record, the host's call log and the visible screen. The host answers a reward
// video one frame after the request, so Frame() separates a click from its result, while Run()
// moves time past the close button's delay.
class BossGetMoneyViewTest : public CashoutFixture {
protected:
    BossGetMoneyView& View() { return Screen<BossGetMoneyView>(BossGetMoneyView::UiName); }
};

TEST_F(BossGetMoneyViewTest, VideoTakesExactlyTheFirstPacketAsStageMoney) {
    // Three different amounts reveal which packet was taken: the first gives start + 120 and
    // leaves {340, 275}, the last would give start + 275.
    Player().BossRedPocketList = {120, 340, 275};
    const int64_t start = Player().Money;
    const int feedAds = host->Count("showFeedAd");
    Ui().ShowUI(BossGetMoneyView::UiName);
    EXPECT_EQ(host->Count("showFeedAd"), feedAds + 1);
    EXPECT_FALSE(Shown(View().CloseButton));
    // 1.9 s and then 0.2 s more bracket the delay: still hidden at 1.9 s, visible by 2.1 s.
    Run(1.9f);
    EXPECT_FALSE(Shown(View().CloseButton));
    Run(0.2f);
    EXPECT_TRUE(Shown(View().CloseButton));

    clock.Set(DateTime::From(2026, 3, 11, 8, 30, 0));
    ASSERT_TRUE(View().GetMoneyButton->Click());
    EXPECT_EQ(host->Count("playVideoAd(11)"), 1);  // AdType.Boss
    // The click only requests the video; the list must stay whole until the answer arrives in the
    // next frame.
    EXPECT_EQ(Player().BossRedPocketList.size(), 3u);
    Frame();
    EXPECT_EQ(Player().Money, start + 120);
    EXPECT_EQ(Player().BossRedPocketList, (std::vector<int>{340, 275}));
    EXPECT_EQ(Player().RedRecordList.back().RedPocketType, static_cast<int>(EGetMoneyType::MapUp));
    EXPECT_GE(Player().EndTime, DateTime::From(2026, 3, 11, 8, 30, 0).Ticks);
    ASSERT_EQ(Current(), "ui_reward");
    EXPECT_EQ(std::any_cast<ERewardType>(CurrentParams().at(0)), ERewardType::Money);
    EXPECT_EQ(std::any_cast<int>(CurrentParams().at(1)), 120);
}

TEST_F(BossGetMoneyViewTest, ClosingOrAnEmptyListKeepsEverything) {
    Player().BossRedPocketList = {200};
    const int64_t start = Player().Money;
    Ui().ShowUI(BossGetMoneyView::UiName);
    Run(2.1f);
    ASSERT_TRUE(View().CloseButton->Click());
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(Player().BossRedPocketList, (std::vector<int>{200}));

    // With an empty list the button still takes the click, but no video is requested and the
    // pop-up stays open.
    Player().BossRedPocketList.clear();
    Ui().ShowUI(BossGetMoneyView::UiName);
    ASSERT_TRUE(View().GetMoneyButton->Click());
    Frame();
    EXPECT_EQ(host->Count("playVideoAd(11)"), 0);
    EXPECT_EQ(Current(), BossGetMoneyView::UiName);
    EXPECT_EQ(Player().Money, start);
}

TEST_F(BossGetMoneyViewTest, FailedVideoKeepsThePacketAndThePopUp) {
    Player().BossRedPocketList = {150};
    host->video = "fail";
    Ui().ShowUI(BossGetMoneyView::UiName);
    ASSERT_TRUE(View().GetMoneyButton->Click());
    Frame();
    EXPECT_EQ(Current(), BossGetMoneyView::UiName);
    EXPECT_EQ(Player().BossRedPocketList, (std::vector<int>{150}));
}

TEST_F(BossGetMoneyViewTest, InAuditModeTheCloseButtonShowsAtOnce) {
    Sdk().SetInAudit(true);
    Player().BossRedPocketList = {150};
    Ui().ShowUI(BossGetMoneyView::UiName);
    // No Run() comes before this check, so any delay left in audit mode would fail it.
    EXPECT_TRUE(Shown(View().CloseButton));
}

}  // namespace
}  // namespace quox
