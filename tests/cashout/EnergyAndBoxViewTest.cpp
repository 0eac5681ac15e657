// The energy pop-ups (free, by video with the energy task, the top-level merge reward), the
// box pop-up and the ad-reward pop-up.

#include <gtest/gtest.h>

#include "CashoutTestSupport.h"
#include "cashout/AdRewardView.h"
#include "save/ERewardType.h"
#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/TaskTbl.h"

namespace quox {
namespace {

using cashout_test::CashoutFixture;

// Shows the pop-ups with different parameter lists and checks what a press grants, in the player's
// energy or on the test board, and which confirmation opens. Free rewards are checked straight
// after the click, while video rewards need a Frame() first, because the host answers one frame
// later. Where a pop-up guards its button, Run(2.6f) must pass before the press. The player, board
// and host log last for a whole test, so later steps build on what earlier ones left.
class EnergyAndBoxViewTest : public CashoutFixture {
protected:
    // The same view class is registered under two screen names, so a test must ask for the name it
    // showed; the default is UiName.
    GetFreeEnergyView& Energy(const char* name = GetFreeEnergyView::UiName) {
        return Screen<GetFreeEnergyView>(name);
    }
    GetBoxView& Box() { return Screen<GetBoxView>(GetBoxView::UiName); }
    AdRewardView& AdReward() { return Screen<AdRewardView>(AdRewardView::UiName); }

    // Reads the parameters of the visible screen: kind at 0, amount at 1. The any_casts need
    // exactly these types and throw otherwise. A failed ASSERT_EQ leaves only this helper, and the
    // calling test goes on.
    void ExpectConfirmation(ERewardType type, int amount) {
        ASSERT_EQ(Current(), "ui_reward");
        EXPECT_EQ(std::any_cast<ERewardType>(CurrentParams().at(0)), type);
        EXPECT_EQ(std::any_cast<int>(CurrentParams().at(1)), amount);
    }
    // The progress of the energy-by-video tasks, summed.
    int EnergyTaskProgress() {
        int sum = 0;
        for (const TaskItemData& task : Player().TaskData.Tasks) {
            // A task without a table row is skipped, as its kind cannot be told. Callers compare
            // sums before and after, so progress already present does not matter.
            auto row = task.Config();
            if (row && row->taskType == static_cast<int>(ETaskType::EnergyByAd)) {
                sum += task.Count;
            }
        }
        return sum;
    }
    // Raised by the box callback; each test gets a new fixture object, so it starts at 0.
    int calls = 0;
};

TEST_F(EnergyAndBoxViewTest, FreeEnergyGrantsConfirmsThenRunsTheCallbackAndClosingDoesNeither) {
    const int energy = Player().Energy;
    std::string journal;
    // The callback notes the screen visible while it runs, so the journal shows the order of
    // confirmation and callback as well as the number of calls.
    Ui().ShowUI(GetFreeEnergyView::UiName,
                {true, 5, UIAction([&] { journal += "callback:" + Current(); })});
    GetFreeEnergyView& view = Energy();
    EXPECT_TRUE(Shown(view.FreeSureBtn));
    EXPECT_FALSE(Shown(view.SureBtn));
    EXPECT_EQ(view.Count->text, "5");
    EXPECT_EQ(view.Des->text, Text("message_des_energy"));
    EXPECT_FALSE(Usable(view.FreeSureBtn));  // greyed during the feed ad
    EXPECT_FALSE(Shown(view.CloseBtn));
    Run(2.6f);
    ASSERT_TRUE(view.FreeSureBtn->Click());
    // No Frame() is needed before this check: a free reward is granted within the click itself.
    EXPECT_EQ(Player().Energy, energy + 5);
    EXPECT_EQ(journal, "callback:ui_reward");  // the confirmation opened first
    ExpectConfirmation(ERewardType::Energy, 5);
    Ui().ReturnHome();

    // The second showing carries its own callback text, so a callback run by closing would add
    // "again" to the journal.
    Ui().ShowUI(GetFreeEnergyView::UiName, {true, 5, UIAction([&] { journal += "again"; })});
    Run(2.6f);
    ASSERT_TRUE(Energy().CloseBtn->Click());
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(Player().Energy, energy + 5);
    EXPECT_EQ(journal, "callback:ui_reward");
}

TEST_F(EnergyAndBoxViewTest, EnergyByVideoRefillsAndCountsTheTask) {
    // Starting from 0 makes the expected energy exactly the amount shown, 0 + 30 = 30.
    Player().Energy = 0;
    const int progress = EnergyTaskProgress();
    // The flag, not the screen name, picks the button: false gives SureBtn even under FreeUiName.
    Ui().ShowUI(GetFreeEnergyView::FreeUiName, {false, 30});
    GetFreeEnergyView& view = Energy(GetFreeEnergyView::FreeUiName);
    EXPECT_TRUE(Shown(view.SureBtn));
    EXPECT_FALSE(Shown(view.FreeSureBtn));
    EXPECT_EQ(view.Des->text, Text("getfree_energy"));
    EXPECT_FALSE(Usable(view.SureBtn));
    Run(2.6f);
    ASSERT_TRUE(view.SureBtn->Click());
    EXPECT_EQ(host->Count("playVideoAd(5)"), 1);  // AdType.FreeEnergy
    EXPECT_EQ(Player().Energy, 0);
    Frame();
    EXPECT_EQ(Player().Energy, 30);
    // The task counts videos, not energy: a reward of 30 adds 1.
    EXPECT_EQ(EnergyTaskProgress(), progress + 1);
    ExpectConfirmation(ERewardType::Energy, 30);
}

TEST_F(EnergyAndBoxViewTest, FailedEnergyVideoGrantsNothing) {
    Player().Energy = 0;
    host->video = "fail";
    Ui().ShowUI(GetFreeEnergyView::FreeUiName, {false, 30});
    Run(2.6f);
    ASSERT_TRUE(Energy(GetFreeEnergyView::FreeUiName).SureBtn->Click());
    Frame();
    EXPECT_EQ(Player().Energy, 0);
    EXPECT_EQ(Current(), GetFreeEnergyView::FreeUiName);
}

TEST_F(EnergyAndBoxViewTest, TopLevelMergeRewardIsFreeMaxLevelEnergy) {
    const int energy = Player().Energy;
    // Here the first parameter is a reward kind instead of the free flag; MaxLevel makes the
    // reward free and changes the description.
    Ui().ShowUI(GetFreeEnergyView::UiName, {ERewardType::MaxLevel, 20});
    GetFreeEnergyView& view = Energy();
    EXPECT_TRUE(view.MaxLevelReward());
    EXPECT_TRUE(view.isFree);
    EXPECT_TRUE(Shown(view.FreeSureBtn));
    EXPECT_EQ(view.Des->text, Text("message_des_maxLevel"));
    EXPECT_EQ(view.Count->text, "20");
    Run(2.6f);
    ASSERT_TRUE(view.FreeSureBtn->Click());
    EXPECT_EQ(Player().Energy, energy + 20);
    // The reward raises the energy, yet its confirmation carries MaxLevel rather than Energy.
    ExpectConfirmation(ERewardType::MaxLevel, 20);
    Ui().ReturnHome();

    // Without an amount the setting "MaxLevelEnergy" is the reward.
    SetSetting("MaxLevelEnergy", "25");
    Ui().ShowUI(GetFreeEnergyView::UiName, {ERewardType::MaxLevel});
    EXPECT_EQ(Energy().energyCount, 25);
    Ui().ReturnHome();
    // Another kind in place of the flag is a caller error.
    EXPECT_THROW(Energy().OnEnter({ERewardType::Money, 5}), std::bad_any_cast);
    // A flag shown afterwards is an ordinary energy reward again.
    Ui().ShowUI(GetFreeEnergyView::UiName, {true, 5});
    // The same view object is shown again, so the MaxLevel state of the earlier showing must not
    // carry over.
    EXPECT_FALSE(Energy().MaxLevelReward());
    EXPECT_EQ(Energy().Des->text, Text("message_des_energy"));
}

TEST_F(EnergyAndBoxViewTest, AuditVideoEnergyIsGuardedWithoutAnAd) {
    Sdk().SetInAudit(true);
    // Taken after the start of the game, so the last check covers only ads requested by this
    // pop-up.
    const int feedAds = host->Count("showFeedAd");
    Ui().ShowUI(GetFreeEnergyView::UiName, {false, 10});
    EXPECT_FALSE(Usable(Energy().SureBtn));
    Run(2.6f);
    EXPECT_TRUE(Usable(Energy().SureBtn));
    EXPECT_TRUE(Shown(Energy().CloseBtn));
    EXPECT_EQ(host->Count("showFeedAd"), feedAds);
}

TEST_F(EnergyAndBoxViewTest, BoxesFreeOrByVideoLandOnTheBoard) {
    Ui().ShowUI(GetBoxView::UiName, {false, 2, UIAction([this] { ++calls; })});
    GetBoxView& view = Box();
    EXPECT_TRUE(Shown(view.AdGetBtn));
    EXPECT_FALSE(Shown(view.FreeGetBtn));
    EXPECT_TRUE(Usable(view.AdGetBtn));  // no guard
    EXPECT_EQ(view.Count->text, "雪盒x2");
    ASSERT_TRUE(view.AdGetBtn->Click());
    EXPECT_EQ(host->Count("playVideoAd(7)"), 1);  // AdType.ADMoney
    // Cell 0 must still be empty here, since the boxes are placed only once the video is answered.
    EXPECT_EQ(container->GetItemByIndex(0)->CurrentType, ItemType::Cell);
    Frame();
    EXPECT_EQ(container->GetItemByIndex(0)->CurrentType, ItemType::Box);
    EXPECT_EQ(container->GetItemByIndex(1)->CurrentType, ItemType::Box);
    // Two boxes fill cells 0 and 1; cell 2 staying empty proves that no third one was placed.
    EXPECT_EQ(container->GetItemByIndex(2)->CurrentType, ItemType::Cell);
    ExpectConfirmation(ERewardType::Box, 2);
    EXPECT_EQ(calls, 1);
    Ui().ReturnHome();

    // With no screen open the boxes open into heroes.
    Run(1.0f);
    EXPECT_EQ(container->GetItemByIndex(0)->CurrentType, ItemType::Item);

    Ui().ShowUI(GetBoxView::UiName, {true, 1});
    EXPECT_TRUE(Shown(Box().FreeGetBtn));
    ASSERT_TRUE(Box().FreeGetBtn->Click());
    // Cells 0 and 1 are still taken by the earlier boxes, so the free box lands in cell 2, again
    // without waiting for a frame.
    EXPECT_EQ(container->GetItemByIndex(2)->CurrentType, ItemType::Box);
    ExpectConfirmation(ERewardType::Box, 1);
    Ui().ReturnHome();

    Ui().ShowUI(GetBoxView::UiName, {true, 3});
    ASSERT_TRUE(Box().CloseBtn->Click());
    EXPECT_EQ(Current(), "none");
    // Cell 3 is the next empty one after 0 to 2, so a box granted by closing would show up here.
    EXPECT_EQ(container->GetItemByIndex(3)->CurrentType, ItemType::Cell);
}

TEST_F(EnergyAndBoxViewTest, AdRewardGrantsEnergyByVideoAndOtherKindsNothing) {
    const int energy = Player().Energy;
    Ui().ShowUI(AdRewardView::UiName, {ERewardType::Energy, 8});
    AdRewardView& view = AdReward();
    EXPECT_EQ(view.ItemIcon->sprite, "ui_icon_xydzp_1");
    EXPECT_EQ(view.Num->text, "8");
    EXPECT_EQ(view.Des->text, Text("message_des_energy"));
    EXPECT_FALSE(Usable(view.AdSureButton));
    Run(2.6f);
    ASSERT_TRUE(view.AdSureButton->Click());
    EXPECT_EQ(host->Count("playVideoAd(10)"), 1);  // AdType.ADReward
    Frame();
    EXPECT_EQ(Player().Energy, energy + 8);
    ExpectConfirmation(ERewardType::Energy, 8);
    EXPECT_TRUE(std::any_cast<bool>(CurrentParams().at(2)));
    Ui().ReturnHome();

    Ui().ShowUI(AdRewardView::UiName, {ERewardType::Box, 2});
    // Waiting out the guard first means that the refused click below comes from the reward kind,
    // not from the delay.
    Run(2.6f);
    EXPECT_FALSE(Shown(AdReward().ItemIcon));
    EXPECT_EQ(AdReward().Des->text, "");
    EXPECT_FALSE(AdReward().AdSureButton->Click());
    EXPECT_TRUE(Shown(AdReward().CloseBtn));
    // Still 1, from the energy reward above: the Box kind requested no video.
    EXPECT_EQ(host->Count("playVideoAd(10)"), 1);
}

}  // namespace
}  // namespace quox
