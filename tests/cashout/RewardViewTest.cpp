// The reward confirmation: the row of every kind, an unknown kind, the button guard with
// and without a feed ad, the interstitial chance, and the red packet and "+N" that follow
// a money confirmation on the main screen.

#include "cashout/RewardView.h"

#include <gtest/gtest.h>

#include "CashoutTestSupport.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/FlyBigRed.h"
#include "ui/JumpMoney.h"
#include "ui/MainPage.h"

namespace quox {
namespace {

using cashout_test::CashoutFixture;

// A table row gives the text key and icon expected for each reward kind; the tests show the
// confirmation with that kind and compare the view's fields. The later tests move time forward in
// steps around the configured delays, to catch the buttons and the interstitial just before and
// just after they are due. RewardViewOnMainTest builds on the same fixture but loads the real main
// page, because the red packet and the jumping amount play there after the confirmation has
// closed. The view grants nothing itself: the balance is the same before and after.
struct RewardRow {
    ERewardType type;
    const char* key;
    const char* sprite;
    bool small;
};

class RewardViewTest : public CashoutFixture {
protected:
    RewardView& View() { return Screen<RewardView>(RewardView::UiName); }
};

TEST_F(RewardViewTest, EveryKindShowsItsTextIconAndAmount) {
    // A row marked small expects its icon at exactly 75 by 75. For the others the test asks only
    // for a width above 75, so their exact size is left open.
    const RewardRow rows[] = {
        {ERewardType::Energy, "message_des_energy", "ui_icon_mf", false},
        {ERewardType::Money, "message_des_money", "ui_icon_hb_1", false},
        {ERewardType::MaxLevel, "message_des_maxLevel", "ui_icon_mf", false},
        {ERewardType::WinPhone_Phone1Chip, "message_des_phoneChip", "ui_icon_dh_7", true},
        {ERewardType::WinPhone_Phone2Chip, "message_des_phone2Chip", "ui_icon_dh_4", false},
        {ERewardType::WinPhone_MoneyChip, "message_des_moneyChip", "ui_icon_hb_1", false},
        {ERewardType::WinPhone_JD50Chip, "message_des_jd1Chip", "ui_icon_dh_5", false},
        {ERewardType::WinPhone_JD100Chip, "message_des_jd2Chip", "ui_icon_dh_6", false},
        {ERewardType::WinPhone_HF50Chip, "message_des_hf1Chip", "ui_icon_dh_2", false},
        {ERewardType::WinPhone_HF100Chip, "message_des_hf2Chip", "ui_icon_dh_3", false},
        {ERewardType::WinPhone_AirChip, "message_des_airChip", "ui_icon_dh_1", false},
        {ERewardType::Box, "message_des_box", "ui_icon_libao", true},
    };
    // The amount is raised before each showing, so the twelve rows show 11 to 22. A number left
    // over from the row before would be noticed at once.
    int amount = 10;
    for (const RewardRow& row : rows) {
        SCOPED_TRACE(row.key);
        Ui().ShowUI(RewardView::UiName, {row.type, ++amount});
        RewardView& view = View();
        EXPECT_EQ(view.Num->text, std::to_string(amount));
        EXPECT_EQ(view.Des->text, Text(row.key));
        EXPECT_NE(view.Des->text, row.key);  // the language file has the text
        EXPECT_TRUE(Shown(view.ItemIcon));
        EXPECT_EQ(view.ItemIcon->sprite, row.sprite);
        if (row.small) {
            EXPECT_EQ(view.ItemIcon->size, (Vec2{75, 75}));
        } else {
            EXPECT_GT(view.ItemIcon->size.x, 75);
        }
        Ui().ReturnHome();
    }

    // An unknown kind: no icon, the empty key's text, the amount left as it was.
    Ui().ShowUI(RewardView::UiName, {static_cast<ERewardType>(42), 999});
    EXPECT_FALSE(Shown(View().ItemIcon));
    EXPECT_EQ(View().Des->text, Text(""));
    // The amount is still 22, from the last row of the table, and not the 999 passed with the
    // unknown kind.
    EXPECT_EQ(View().Num->text, std::to_string(amount));
}

TEST_F(RewardViewTest, AuditMoneyShowsTheSmallFlowerAndUnlocksWithoutAnAd) {
    EnterAudit();
    // A delay other than the default shows that the setting is read. It is set before the showing,
    // and the two Runs below stop on either side of it: 1.4 seconds is still locked, 1.6 is open.
    SetSetting("FeedAdDelaySeconds", "1.5");
    const int feedAds = host->Count("showFeedAd");
    Ui().ShowUI(RewardView::UiName, {ERewardType::Money, 120});
    RewardView& view = View();
    EXPECT_EQ(view.ItemIcon->sprite, "ui_icon_hua_2");
    EXPECT_EQ(view.ItemIcon->size, (Vec2{75, 75}));
    EXPECT_EQ(view.Des->text, Text("message_des_money"));
    EXPECT_FALSE(Usable(view.SureButton));
    EXPECT_TRUE(view.SureButton->grey);
    EXPECT_FALSE(Shown(view.CloseBtn));
    Run(1.4f);
    EXPECT_FALSE(Usable(view.SureButton));
    Run(0.2f);
    EXPECT_TRUE(Usable(view.SureButton));
    EXPECT_TRUE(Shown(view.CloseBtn));
    // The buttons waited out the delay although no feed ad was asked for, so in this view the
    // guard does not depend on an ad. The money pop-up, by contrast, opens at once in audit mode.
    EXPECT_EQ(host->Count("showFeedAd"), feedAds);
}

TEST_F(RewardViewTest, ButtonsWaitOutTheFeedAdOutsideAudit) {
    Ui().ShowUI(RewardView::UiName, {ERewardType::Energy, 5});
    EXPECT_EQ(host->Count("showFeedAd"), 1);
    // Click reports false while the button is locked; the same click succeeds after the 2.6
    // seconds and closes the confirmation.
    EXPECT_FALSE(View().SureButton->Click());
    EXPECT_FALSE(Shown(View().CloseBtn));
    Run(2.6f);
    ASSERT_TRUE(View().SureButton->Click());
    EXPECT_EQ(Current(), "none");
}

TEST_F(RewardViewTest, InterstitialChanceOnlyWhenTheRewardDidNotComeFromAVideo) {
    // A chance of 1.0 makes the roll certain, so a missing ad can only come from the rule under
    // test and not from luck.
    SetSetting("RewardViewInteractionAdPro", "1.0");
    SetSetting("RewardViewInteractionAdDelaySeconds", "3");
    // The last parameter says the reward came from a video. Four seconds are well past the delay
    // of three, so an ad that was merely late would have appeared.
    Ui().ShowUI(RewardView::UiName, {ERewardType::Money, 120, true});
    Run(4.0f);
    EXPECT_EQ(host->Count("showInteractionAd"), 0);
    Ui().ReturnHome();

    // Leaving out the last parameter counts as a reward without a video. The ad is due after 3
    // seconds: there is none at 2.9 and one at 3.1.
    Ui().ShowUI(RewardView::UiName, {ERewardType::Money, 120});
    Run(2.9f);
    EXPECT_EQ(host->Count("showInteractionAd"), 0);
    Run(0.2f);
    EXPECT_EQ(host->Count("showInteractionAd"), 1);
    Ui().ReturnHome();

    // A chance of 0 must never hit, which twenty showings put to the test. The wait afterwards is
    // longer than the delay, so an ad scheduled by one of them would raise the count above 1.
    SetSetting("RewardViewInteractionAdPro", "0");
    for (int i = 0; i < 20; ++i) {
        Ui().ShowUI(RewardView::UiName, {ERewardType::Box, 1, false});
        Ui().ReturnHome();
    }
    Run(3.5f);
    EXPECT_EQ(host->Count("showInteractionAd"), 1);
}

TEST_F(RewardViewTest, InterstitialIsDrawnOncePerShowingBySeed) {
    SetSetting("RewardViewInteractionAdPro", "0.5");
    // With no delay an interstitial that was drawn is due at once, so a single frame per showing
    // is enough and no ad is still waiting when the screen is closed.
    SetSetting("RewardViewInteractionAdDelaySeconds", "0");
    // Seeding inside the helper makes each run start from the same point of the random sequence.
    // The result is the growth of the host's count, so the runs can be compared although that
    // count is never reset.
    auto interstitials = [this](uint64_t seed) {
        Random::Seed(seed);
        const int before = host->Count("showInteractionAd");
        for (int i = 0; i < 40; ++i) {
            Ui().ShowUI(RewardView::UiName, {ERewardType::Energy, 1});
            Frame();
            Ui().ReturnHome();
        }
        Frame();
        return host->Count("showInteractionAd") - before;
    };
    const int first = interstitials(5);
    // At a chance of one half about 20 of the 40 showings should draw an ad. The limits are wide
    // enough for any reasonable sequence, yet they fail if the roll always or never hits.
    EXPECT_GT(first, 5);
    EXPECT_LT(first, 35);
    EXPECT_EQ(interstitials(5), first);  // the same seed draws the same showings
}

// The confirmation over the real main screen.
class RewardViewOnMainTest : public RewardViewTest {
protected:
    void SetUp() override {
        RewardViewTest::SetUp();
        // The page is built as part of the scene, so Instance is asked only after the scene has
        // been loaded and a frame has run.
        game->AddSceneBuilder("main", [this](Node& root) { root.Add<MainPage>(game->Context()); });
        game->GetWorld().LoadScene("main");
        Frame();
        Ui().ReturnHome();  // whatever the main screen opened by itself
        page = MainPage::Instance();
        ASSERT_NE(page, nullptr);
        // The context gets the page by hand, so that the confirmation and the test work with the
        // same one.
        Context().battlePage = page;
    }
    // Null until SetUp has loaded the scene. The page belongs to that scene, so the fixture must
    // not delete it.
    MainPage* page = nullptr;
};

TEST_F(RewardViewOnMainTest, ClosingAMoneyConfirmationFliesTheRedPacketAndJumpsWithoutGranting) {
    const int64_t money = Player().Money;
    Ui().ShowUI(RewardView::UiName, {ERewardType::Money, 120});
    Run(2.6f);
    ASSERT_TRUE(View().SureButton->Click());
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(page->flyBigRed->Playing());
    EXPECT_TRUE(page->JumpMoney->Playing());
    // Only the digits are looked for, so a sign or other text around the amount does not matter.
    EXPECT_NE(page->JumpMoney->AddValue->text.find("120"), std::string::npos);
    // This time lets both animations finish. It shows that they add nothing to the balance, and it
    // keeps them from still playing when the energy confirmation below is checked for starting
    // none.
    Run(2.0f);
    EXPECT_EQ(Player().Money, money);

    Ui().ShowUI(RewardView::UiName, {ERewardType::Energy, 5});
    Run(2.6f);
    ASSERT_TRUE(View().SureButton->Click());
    EXPECT_FALSE(page->flyBigRed->Playing());
    EXPECT_FALSE(page->JumpMoney->Playing());
}

}  // namespace
}  // namespace quox
