// The money pop-up: which ways are offered by source, amount, red bags and audit mode, the
// greyed buttons during the feed ad and the delayed reveal, the free, video and doubled
// takes, closing, the full-screen roll of a free board red bag, and refused videos.

#include "cashout/GetMoneyView.h"

#include <gtest/gtest.h>

#include "CashoutTestSupport.h"
#include "save/ERewardType.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"

namespace quox {
namespace {

using cashout_test::CashoutFixture;

// The tests drive the pop-up the way a player would: ShowMoney opens it by name, Run lets the feed
// delay pass, a button is clicked, and the effects are read from the player's save, the host's
// call counts and the screen now on top. Three callbacks handed over at opening count into closed,
// got and adGot, and ExpectConfirmation reads the parameters of the confirmation that replaced the
// pop-up. The order matters: outside audit mode a click before the delay has no effect, and a
// video's result arrives with the next Frame, so checks made between the click and that Frame must
// still see the old balance.
enum class ELayout { VideoOnly, Free, Double };

// The layout field is the expected outcome and the fields between it and the name are the inputs.
// The name goes into SCOPED_TRACE, so a failure inside the loop says which row it came from.
struct LayoutCase {
    const char* name;
    EGetMoneyType source;
    int amount;
    int bags;
    bool audit;
    ELayout layout;
};

class GetMoneyViewTest : public CashoutFixture {
protected:
    // The audit look is registered under its own screen name, so a test that opens AuditUiName has
    // to pass the same name here to get the view it opened.
    GetMoneyView& View(const char* name = GetMoneyView::UiName) {
        return Screen<GetMoneyView>(name);
    }

    // Shows the pop-up with callbacks that count their runs.
    void ShowMoney(int amount, EGetMoneyType source, const char* name = GetMoneyView::UiName) {
        // The positions are fixed: amount, source, then the callbacks for closing, for the free
        // take and for the video take. A take after the full-screen ad counts in got, not in
        // adGot, although its confirmation says a video was watched.
        Ui().ShowUI(name, {amount, source, UIAction([this] { ++closed; }),
                           UIAction([this] { ++got; }), UIAction([this] { ++adGot; })});
    }

    // The confirmation on screen: kind, amount and whether a video was involved.
    void ExpectConfirmation(int amount, bool watched) {
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep the
        // casts below from reading another screen's parameters. The casts need the exact stored
        // type, so an amount passed as anything but int throws.
        ASSERT_EQ(Current(), "ui_reward");
        const UIParams& parms = CurrentParams();
        EXPECT_EQ(std::any_cast<ERewardType>(parms.at(0)), ERewardType::Money);
        EXPECT_EQ(std::any_cast<int>(parms.at(1)), amount);
        EXPECT_EQ(std::any_cast<bool>(parms.at(2)), watched);
    }

    // The counters add up over all showings of one test, so the expected values are running
    // totals: a free take followed by a video take leaves got at 1 and adGot at 1.
    int closed = 0;
    int got = 0;
    int adGot = 0;
};

TEST_F(GetMoneyViewTest, LayoutFollowsSourceAmountBagsAndAudit) {
    // The rows sit on both sides of each border. Task money turns from Double to VideoOnly between
    // 499 and 500, board money turns from VideoOnly to Free between 2 and 3 bags, and a sale stays
    // Free even at 5000. The audit rows show that the same limit for tasks holds there too.
    const LayoutCase cases[] = {
        {"task below the limit", EGetMoneyType::Task, 499, 0, false, ELayout::Double},
        {"task at the limit", EGetMoneyType::Task, 500, 0, false, ELayout::VideoOnly},
        {"board, 2 bags", EGetMoneyType::Board, 200, 2, false, ELayout::VideoOnly},
        {"board, 3 bags", EGetMoneyType::Board, 40, 3, false, ELayout::Free},
        {"sale, large amount", EGetMoneyType::Sell, 5000, 0, false, ELayout::Free},
        {"stage money above the limit", EGetMoneyType::MapUp, 800, 0, false, ELayout::VideoOnly},
        {"audit sale", EGetMoneyType::Sell, 120, 0, true, ELayout::Free},
        {"audit task below the limit", EGetMoneyType::Task, 120, 0, true, ELayout::Double},
        {"audit task at the limit", EGetMoneyType::Task, 600, 0, true, ELayout::VideoOnly},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets the audit flag explicitly, so the value of the row before cannot leak into
        // it. Flag and bags are in place before the showing because the layout is checked right
        // after it.
        Sdk().SetInAudit(c.audit);
        PlaceBags(c.bags);
        // The host's count keeps growing over the loop, so the difference from this value is what
        // tells whether this one showing asked for a feed ad.
        const int feedAds = host->Count("showFeedAd");
        ShowMoney(c.amount, c.source);
        GetMoneyView& view = View();
        ASSERT_EQ(Current(), GetMoneyView::UiName);
        EXPECT_EQ(view.AdOnly(), c.layout == ELayout::VideoOnly);
        EXPECT_EQ(view.DoubleAd(), c.layout == ELayout::Double);
        EXPECT_EQ(Shown(view.GetBtn), c.layout == ELayout::Free);
        EXPECT_EQ(Shown(view.AdGetBtn), c.layout == ELayout::VideoOnly);
        EXPECT_EQ(Shown(view.AdDoubleGetBtn), c.layout == ELayout::Double);
        EXPECT_EQ(host->Count("showFeedAd") - feedAds, c.audit ? 0 : 1);

        // Before the feed delay: nothing can be pressed outside audit mode.
        if (!c.audit) {
            EXPECT_FALSE(Shown(view.CloseBtn));
            EXPECT_FALSE(Shown(view.SmallGetBtn));
            EXPECT_FALSE(Usable(view.GetBtn) || Usable(view.AdGetBtn) ||
                         Usable(view.AdDoubleGetBtn));
            // Which of the three buttons is on screen depends on the layout, so it is enough that
            // one of them is grey here; the flags of the hidden ones are left open.
            EXPECT_TRUE(view.AdGetBtn->grey || view.AdDoubleGetBtn->grey || view.GetBtn->grey);
            // 2.6 seconds outlast the feed delay. Audit rows skip the wait on purpose, so the
            // checks below also prove that nothing is delayed for them.
            Run(2.6f);
        }
        // After it (at once in audit mode): the layout's ways are open.
        switch (c.layout) {
            // The small link and the close button exclude each other: the double layout is left by
            // taking the plain amount through the link, while the other two layouts show the close
            // button and no link. The label carries the doubled sum, so 499 reads 998.
            case ELayout::Double:
                EXPECT_TRUE(Shown(view.SmallGetBtn));
                EXPECT_FALSE(Shown(view.CloseBtn));
                EXPECT_EQ(view.AdDoubleGetCount->text, "领取 " + std::to_string(2 * c.amount));
                // The state of the video button is checked for normal mode only; that pressing it
                // in audit mode starts no video has its own test further down.
                if (!c.audit) {
                    EXPECT_TRUE(Usable(view.AdDoubleGetBtn));
                    EXPECT_FALSE(view.AdDoubleGetBtn->grey);
                }
                break;
            case ELayout::VideoOnly:
                EXPECT_TRUE(Usable(view.AdGetBtn));
                EXPECT_TRUE(Shown(view.CloseBtn));
                EXPECT_FALSE(Shown(view.SmallGetBtn));
                EXPECT_EQ(view.AdGetCount->text, "领取 " + std::to_string(c.amount));
                break;
            case ELayout::Free:
                EXPECT_TRUE(Usable(view.GetBtn));
                EXPECT_FALSE(view.GetBtn->grey);
                EXPECT_TRUE(Shown(view.CloseBtn));
                EXPECT_FALSE(Shown(view.SmallGetBtn));
                break;
        }
        // Closing the pop-up and emptying the twelve cells gives the next row a fresh start. Bags
        // left from a board row would otherwise be added to those a later row places and could
        // turn its layout into Free.
        Ui().ReturnHome();
        for (int i = 0; i < 12; ++i) {
            container->ClearItemByIndex(i);
        }
    }
}

TEST_F(GetMoneyViewTest, AmountAndIconFollowTheSourceOutsideAuditAndTheMoneyNameInAudit) {
    ShowMoney(42, EGetMoneyType::Board);
    EXPECT_EQ(View().MoneyCount->text, "42");
    EXPECT_EQ(View().MoneyIcon->sprite, "ui_icon_hb_2");  // "redRecord_6" names it
    Ui().ReturnHome();
    // The amount is again 42, so the different icon can come only from the source.
    ShowMoney(42, EGetMoneyType::Task);
    EXPECT_EQ(View().MoneyIcon->sprite, "ui_icon_hb_1");
    Ui().ReturnHome();

    EnterAudit();
    const int feedAds = host->Count("showFeedAd");
    ShowMoney(42, EGetMoneyType::Sell, GetMoneyView::AuditUiName);
    GetMoneyView& audit = View(GetMoneyView::AuditUiName);
    // In audit mode the amount is written as the money's name, an x and the number, where the
    // normal look shows the bare number.
    EXPECT_EQ(audit.MoneyCount->text, "雪花x42");
    EXPECT_EQ(audit.MoneyIcon->sprite, "ui_icon_hua_2");
    // No feed ad is asked for, so there is nothing to wait for and the buttons are usable without
    // a Run.
    EXPECT_EQ(host->Count("showFeedAd"), feedAds);
    EXPECT_TRUE(Usable(audit.GetBtn));
    EXPECT_TRUE(Shown(audit.CloseBtn));
}

TEST_F(GetMoneyViewTest, SmallLinkTakesTheAmountAndDoubleButtonTwiceByVideo) {
    // Balance and experience are compared with their values at the start, so the test does not
    // depend on what a new player owns.
    const int64_t start = Player().Money;
    const int exp = Player().Exp;
    ShowMoney(499, EGetMoneyType::Task);
    Run(2.6f);
    ASSERT_TRUE(View().SmallGetBtn->Click());
    EXPECT_EQ(Player().Money, start + 499);
    EXPECT_EQ(Player().Exp, exp + 3);  // "LevelUpExp_5", the money-taken experience
    EXPECT_EQ(Player().RedRecordList.back().RedPocketType, static_cast<int>(EGetMoneyType::Task));
    ExpectConfirmation(499, false);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(adGot, 0);
    EXPECT_TRUE(store->HasKey(DataManager::PlayerKey));
    EXPECT_EQ(Ui().History().size(), 1u);  // the confirmation replaced the pop-up

    Ui().ReturnHome();
    // The second showing uses the same amount to set the doubled take against the plain one: 2 *
    // 499 = 998, which brings the total gain to 499 + 998 = 1497.
    ShowMoney(499, EGetMoneyType::Task);
    Run(2.6f);
    ASSERT_TRUE(View().AdDoubleGetBtn->Click());
    EXPECT_EQ(host->Count("playVideoAd(1)"), 1);  // AdType.DoubleMoney
    EXPECT_EQ(Player().Money, start + 499);       // not before the video was watched
    // One frame delivers the answer of the video. Grant, confirmation and the video callback all
    // follow from that answer and not from the click.
    Frame();
    EXPECT_EQ(Player().Money, start + 499 + 998);
    ExpectConfirmation(998, true);
    EXPECT_EQ(adGot, 1);
    EXPECT_EQ(got, 1);
}

TEST_F(GetMoneyViewTest, VideoOnlyTakesByVideoAndClosingGrantsNothing) {
    const int64_t start = Player().Money;
    ShowMoney(500, EGetMoneyType::Task);
    Run(2.6f);
    ASSERT_TRUE(View().CloseBtn->Click());
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(closed, 1);
    // Both counters start at zero and only go up, so a zero sum shows that neither take callback
    // ran.
    EXPECT_EQ(got + adGot, 0);
    EXPECT_EQ(Player().Money, start);

    ShowMoney(500, EGetMoneyType::Task);
    Run(2.6f);
    ASSERT_TRUE(View().AdGetBtn->Click());
    EXPECT_EQ(host->Count("playVideoAd(7)"), 1);  // AdType.ADMoney
    Frame();
    EXPECT_EQ(Player().Money, start + 500);
    ExpectConfirmation(500, true);
    EXPECT_EQ(adGot, 1);
}

TEST_F(GetMoneyViewTest, RefusedOrFailedVideoGrantsNothingAndThePopUpStays) {
    const int64_t start = Player().Money;
    ShowMoney(500, EGetMoneyType::Task);
    Run(2.6f);

    // The cool-down is 2.2 seconds. The click below is accepted by the button but starts no video;
    // after 0.5 seconds some of the cool-down is still left, and the further 2.0 seconds make 2.5,
    // so the next click gets through to the host.
    game->GetDataManager().SetADCDTimes(2.2f);  // the video cool-down runs
    ASSERT_TRUE(View().AdGetBtn->Click());
    EXPECT_EQ(host->Count("playVideoAd(7)"), 0);
    Run(0.5f);
    EXPECT_EQ(Current(), GetMoneyView::UiName);
    EXPECT_EQ(Player().Money, start);

    Run(2.0f);
    // Unlike the click during the cool-down, this one does reach the host, which then reports a
    // failure. The half second afterwards gives a late grant the time to show up.
    host->video = "fail";
    ASSERT_TRUE(View().AdGetBtn->Click());
    EXPECT_EQ(host->Count("playVideoAd(7)"), 1);
    Run(0.5f);
    EXPECT_EQ(Current(), GetMoneyView::UiName);
    EXPECT_EQ(Player().Money, start);
    EXPECT_EQ(adGot, 0);
    EXPECT_TRUE(log.Contains("reward video fail"));

    // The pop-up can be used again.
    host->video = "ok";
    ASSERT_TRUE(View().AdGetBtn->Click());
    Frame();
    EXPECT_EQ(Player().Money, start + 500);
}

TEST_F(GetMoneyViewTest, FreeBoardBagRollsTheFullScreenAdByTheHeroRow) {
    // Three bags are needed for board money to get the free layout; with fewer, GetBtn would not
    // be shown at all.
    PlaceBags(3);
    const int64_t start = Player().Money;

    // A chance of 0 and later one of 100 make the roll certain either way, so the test needs no
    // random seed.
    SetLittleRedPocketPro(0);
    ShowMoney(40, EGetMoneyType::Board);
    Run(2.6f);
    ASSERT_TRUE(View().GetBtn->Click());
    EXPECT_EQ(host->Count("playFullScreen"), 0);
    EXPECT_EQ(Player().Money, start + 40);
    ExpectConfirmation(40, false);
    EXPECT_EQ(got, 1);
    Ui().ReturnHome();

    SetLittleRedPocketPro(100);
    // The amount differs from the first one so that the total tells the two takes apart: 40 after
    // the first, 40 + 60 = 100 after the second.
    ShowMoney(60, EGetMoneyType::Board);
    Run(2.6f);
    ASSERT_TRUE(View().GetBtn->Click());
    EXPECT_EQ(host->Count("playFullScreen"), 1);
    // While the ad plays nothing is granted and the pop-up cannot be pressed again.
    EXPECT_EQ(Player().Money, start + 40);
    EXPECT_EQ(Current(), GetMoneyView::UiName);
    EXPECT_FALSE(Usable(View().GetBtn));
    EXPECT_FALSE(Shown(View().CloseBtn));
    EXPECT_FALSE(View().GetBtn->Click());
    // The end of the ad arrives with this frame, and only then is the money granted. The click
    // refused above must not have left a second grant or a second ad behind.
    Frame();
    EXPECT_EQ(Player().Money, start + 100);
    ExpectConfirmation(60, true);  // granted as taken with a video
    EXPECT_EQ(got, 2);
    EXPECT_EQ(host->Count("playFullScreen"), 1);
}

TEST_F(GetMoneyViewTest, AuditDoubleLayoutTakesByTheFreeLinkAndVideoButtonsDoNothing) {
    Sdk().SetInAudit(true);
    const int64_t start = Player().Money;
    ShowMoney(120, EGetMoneyType::Task);
    GetMoneyView& view = View();
    EXPECT_FALSE(Shown(view.CloseBtn));
    // The handler is called directly, past the button and its usable state, so this checks that
    // the handler itself starts no video in audit mode.
    view.ClickAdDoubleGet();
    EXPECT_EQ(host->Count("playVideoAd(1)"), 0);
    // The link works without a Run before it, since audit mode has no feed delay to wait out.
    ASSERT_TRUE(view.SmallGetBtn->Click());
    EXPECT_EQ(Player().Money, start + 120);
    ExpectConfirmation(120, false);
}

TEST_F(GetMoneyViewTest, ReEnteringRestartsTheGuardAndAnEarlierFeedAnswerChangesNothing) {
    ShowMoney(499, EGetMoneyType::Task);
    Run(1.5f);
    // Another screen above it, closed at once: the pop-up is entered again.
    Ui().ShowUI("ui_getBox", {true, 1});
    Ui().CloseUI();
    ASSERT_EQ(Current(), GetMoneyView::UiName);
    Run(1.2f);  // the first showing's feed delay is over, the second one's is not
    // 2.7 seconds have passed since the first showing but 1.2 since the return. An unlock left
    // over from the first showing would open the buttons here, too early for the feed ad that now
    // runs.
    EXPECT_FALSE(Usable(View().AdDoubleGetBtn));
    EXPECT_FALSE(Shown(View().SmallGetBtn));
    // This makes 1.2 + 1.5 = 2.7 seconds since the return, enough for the second delay.
    Run(1.5f);
    EXPECT_TRUE(Usable(View().AdDoubleGetBtn));
    EXPECT_TRUE(Shown(View().SmallGetBtn));
}

TEST_F(GetMoneyViewTest, MissingOrEmptyCallbacksAreNoneAndMistypedOnesAreCallerErrors) {
    const int64_t start = Player().Money;
    // Three forms of having no callback are mixed here: an empty std::any for closing, an empty
    // UIAction for the free take and a missing last parameter for the video take. The click on the
    // small link runs into the empty free one, which must not stop the grant.
    Ui().ShowUI(GetMoneyView::UiName, {499, EGetMoneyType::Task, std::any{}, UIAction{}});
    Run(2.6f);
    ASSERT_TRUE(View().SmallGetBtn->Click());
    EXPECT_EQ(Player().Money, start + 499);
    Ui().ReturnHome();

    // A source given by its number (as the scenario runner passes it) is that source.
    Ui().ShowUI(GetMoneyView::UiName, {500, static_cast<int>(EGetMoneyType::Sell)});
    // 500 is chosen because it tells the sources apart: a task of that amount would be video only,
    // while a sale is free. Both flags being false thus shows that the number was understood as
    // Sell.
    EXPECT_FALSE(View().AdOnly());
    EXPECT_FALSE(View().DoubleAd());
    Ui().ReturnHome();

    // OnEnter is called directly so that the exception reaches the test itself. The three calls
    // cover a number where a callback belongs, a text where the source belongs, and no source at
    // all; the missing one is out of range, not a bad cast.
    EXPECT_THROW(View().OnEnter({499, EGetMoneyType::Task, 5}), std::bad_any_cast);
    EXPECT_THROW(View().OnEnter({499, "Task"}), std::bad_any_cast);
    EXPECT_THROW(View().OnEnter({499}), std::out_of_range);
}

}  // namespace
}  // namespace quox
