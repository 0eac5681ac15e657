// The sign-in screen on the game's services: its drawn look against the committed reference
// tests/golden/sign_view.png (QUOX_UPDATE_GOLDEN=1 writes a new one and fails on purpose),
// the audit layout, and a prize row of an unknown kind.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cashout/CashoutTestSupport.h"
#include "cashout/GetMoneyView.h"
#include "features/sign/SignView.h"
#include "platform/Image.h"
#include "support/Golden.h"

namespace quox {
namespace {

class SignViewTest : public cashout_test::CashoutFixture {
protected:
    SignView& Sign() { return Screen<SignView>(SignView::UiName); }
};

TEST_F(SignViewTest, DrawnOnDayThreeWithDayOneSignedAndTheFirstOnlinePrizeTaken) {
    game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    SignData& sign = Player().SignData;
    sign.StartTime = "2026-03-08";
    sign.SignTimeList = {"2026-03-08"};
    sign.OnlineTime = 15 * 60;
    sign.OnlineRewardGet = {5};
    SignView::Show(Context());
    Frame();
    ASSERT_EQ(Current(), SignView::UiName);
    EXPECT_TRUE(Shown(Sign().SignDayItemList[0]->Gou));
    EXPECT_FALSE(Shown(Sign().SignDayItemList[1]->Gou));
    EXPECT_TRUE(Shown(Sign().SignDayItemList[2]->SelectBg));
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "sign_view");
}

TEST_F(SignViewTest, AuditHidesTheOnlineSectionAndShowsSmallRowIcons) {
    EnterAudit();
    SignView::Show(Context());
    Frame();
    EXPECT_FALSE(Shown(Sign().OnlineObj));
    EXPECT_EQ(Sign().BgTrect->size.y, SignView::AuditBgHeight);
    EXPECT_EQ(Sign().BgTrect->size.x, 680);
    EXPECT_EQ(Sign().BgTrect->position.y, 168);
    const Image* icon = Sign().SignDayItemList[0]->Icon;
    EXPECT_EQ(icon->size.x, SignDayItem::AuditIconSize);
    EXPECT_EQ(icon->sprite, Context().GetSprite("ui_icon_hua_1"));
    // The audit money prize: the neutral pop-up, a free take of the Sell source.
    Sign().ClickSign();
    EXPECT_EQ(Current(), GetMoneyView::AuditUiName);
    Screen<GetMoneyView>(GetMoneyView::AuditUiName).ClickGet();
    EXPECT_TRUE(Player().SignData.Signed());
}

TEST_F(SignViewTest, APrizeOfUnknownKindSignsInAtOnceAndCountsTheSignIn) {
    EditTable("Sign", [](nlohmann::json& rows) { rows[0]["rewardType"] = 9; });
    const auto progress = [this] { return std::pair{Player().PlayerLevel, Player().Exp}; };
    const auto before = progress();
    SignView::Show(Context());
    Sign().ClickSign();
    EXPECT_EQ(Current(), SignView::UiName);
    EXPECT_TRUE(Player().SignData.Signed());
    EXPECT_EQ(Player().TaskData.GetTask("d_sign").Count, 1);
    EXPECT_GT(progress(), before);
    EXPECT_FALSE(Sign().SignButton->interactable);
}

}  // namespace
}  // namespace quox
