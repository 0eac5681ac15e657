// The daily-benefits screen in the whole game on a scripted game server: the rows and their
// progress entries, the energy allowance with its cool-down and advertisements, the
// withdrawal videos, the payouts (granted, refused, failed), and the drawn screen against
// tests/golden/benefits_view.png (QUOX_UPDATE_GOLDEN=1 writes a new one and fails on purpose).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashout/CashoutTestSupport.h"
#include "features/benefits/DailyBenefitsItem.h"
#include "features/benefits/DailyBenefitsView.h"
#include "platform/Image.h"
#include "platform/ScrollList.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "save/WithDrawData.h"
#include "support/Golden.h"
#include "ui/TipsPage.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

// Presses the buttons of the daily-benefits screen and compares the player record in memory, its
// stored copy, the widgets and the calls that reached the host. Table rows and stored entries are
// joined by id: opening the screen adds the entries that are lacking, a watched video raises their
// Progress, and a full bar lets a row ask for a withdrawal. A granted answer uses up one
// LeaveCount and empties the bar. Rows exist only some time after Show, so tests call Open before
// touching Row or a freshly made Entry.
class BenefitsViewTest : public cashout_test::WithdrawFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, as the lines below already use the game.
        WithdrawFixture::SetUp();
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
        // A chance of 0 keeps advertisements out of the energy tests; a test that wants them sets
        // it to 1.
        SetSetting("EnergyFSADPro", "0");
    }

    DailyBenefitsView& View() { return Screen<DailyBenefitsView>(DailyBenefitsView::UiName); }
    // Shows the screen and waits until its rows are bound.
    void Open() {
        DailyBenefitsView::Show(Context());
        // Show alone leaves the row list empty; 0.2 s is longer than the delay before the rows are
        // made.
        Run(0.2f);
    }
    DailyBenefitsItem& Row(size_t index) { return *View().Items().at(index); }
    // Gives the live entry in the player's list, so a test can set Progress here and the next
    // press acts on it.
    WithDrawVideoData& Entry(int id) {
        WithDrawVideoData* data = DailyBenefitsItem::FindData(Player(), id);
        EXPECT_NE(data, nullptr) << id;
        return *data;
    }
    void ClearToast() { game->GetTipsView().TipsText->text.clear(); }
    // The advertisements after energy grants, in order.
    std::vector<std::string> EnergyAds() {
        std::vector<std::string> ads;
        // Compares whole call texts, so other host calls, such as the video or the login, are left
        // out while the order is kept.
        for (const std::string& call : host->Calls()) {
            if (call == "playFullScreen" || call == "showInteractionAd")
                ads.push_back(call);
        }
        return ads;
    }
    // One press of the energy button with the cool-down over, then a frame.
    void TakeEnergy() {
        // A grant starts a 30 s cool-down, which would otherwise refuse the next press.
        Player().DailyFLBtnCountDown = 0;
        Tap(*View().achieveTiliBtn);
    }
};

TEST_F(BenefitsViewTest, TheFirstShowingMakesAnEntryPerRowAndSavesALaterOneOnlyBinds) {
    ASSERT_TRUE(Player().WithDrawVideoDataList.empty());
    DailyBenefitsView::Show(Context());
    Frame();
    EXPECT_TRUE(View().Items().empty()) << "the rows come a moment after entering";
    // The list can't be scrolled until its rows are there.
    EXPECT_FALSE(View().Scroll->scrollable);
    Run(0.2f);
    EXPECT_TRUE(View().Scroll->scrollable);

    // The shipped rows 11, 12, 13 can each be paid out once.
    ASSERT_EQ(View().Items().size(), 3u);
    // A reference, so the size check after the second showing sees the list as it is then.
    const auto& list = Player().WithDrawVideoDataList;
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].Id, 11 + i);
        EXPECT_EQ(list[i].Progress, 0);
        EXPECT_FALSE(list[i].Finished);
        EXPECT_EQ(list[i].LeaveCount, 1);
    }
    // New entries are written to the store at once, not only kept in memory.
    EXPECT_EQ(Stored()["WithDrawVideoDataList"].size(), 3u);
    EXPECT_EQ(Row(0).priceText->text, "0.3元");
    EXPECT_EQ(Row(2).showProgressText->text, "进度满即可提现5元");
    EXPECT_FALSE(Shown(Row(0).FilObj));

    // Shown again: the same rows, bound to the entries as they are now, nothing saved.
    Ui().CloseUI();
    Frame();
    // The address is kept to show that the second showing reuses the row object instead of
    // building a new one.
    DailyBenefitsItem* first = &Row(0);
    // Changed in memory only: a save during the second showing would write 0.5 and make the stored
    // text differ from the copy taken next.
    Entry(12).Progress = 0.5f;
    const std::optional<std::string> before = store->GetString(DataManager::PlayerKey);
    Open();
    EXPECT_EQ(&Row(0), first);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(Row(1).progressSlider->Value(), 0.5f);
    // The fill image is hidden at zero progress and appears as soon as there is some.
    EXPECT_TRUE(Shown(Row(1).FilObj));
    EXPECT_FLOAT_EQ(Row(1).FilObj->fillAmount, 0.5f);
    EXPECT_EQ(store->GetString(DataManager::PlayerKey), before);
}

TEST_F(BenefitsViewTest, EntriesAreFoundByRowIdWhateverTheirOrder) {
    // A stored list from another table: a row it lacks gets its entry, an unknown one stays.
    Player().WithDrawVideoDataList = {{99, 0.7f, false, 1}, {12, 0.4f, false, 1}};
    Open();
    const auto& list = Player().WithDrawVideoDataList;
    // The two stored entries stay in front, and rows 11 and 13 add one each, which makes four.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Id, 99);
    EXPECT_FLOAT_EQ(Entry(12).Progress, 0.4f);
    // Row 1 of the screen is table row 12, although its entry has a different position in the list
    // once the foreign id stands first.
    EXPECT_FLOAT_EQ(Row(1).progressSlider->Value(), 0.4f);
    EXPECT_EQ(Entry(11).Progress, 0);
    EXPECT_EQ(Stored()["WithDrawVideoDataList"].size(), 4u);
}

TEST_F(BenefitsViewTest, ATableUpdateWithAnotherRowCountMakesTheRowsAnew) {
    Open();
    Ui().CloseUI();
    Frame();
    EditTable("WithDrawVideo", [](nlohmann::json& rows) {
        rows.push_back({{"id", 14},
                        {"amount", 8.0},
                        {"randomRatioMin", 0.01},
                        {"randomRatioMax", 0.01},
                        {"number", 2}});
    });
    Open();
    // Four table rows no longer match the three items made before, so the items are built again;
    // only id 14 needs a new entry.
    ASSERT_EQ(View().Items().size(), 4u);
    EXPECT_EQ(Row(3).Name(), "DailyBenefitsItem14");
    EXPECT_EQ(Row(3).priceText->text, "8元");
    // A new entry starts with the table's number of withdrawals.
    EXPECT_EQ(Entry(14).LeaveCount, 2);
    EXPECT_EQ(Stored()["WithDrawVideoDataList"].size(), 4u);
}

TEST_F(BenefitsViewTest, TheEnergyButtonGrantsFromTheAllowanceAfterTheCoolDown) {
    struct Case {
        const char* what;
        float countDown;
        int left;
        int energy;
        std::string toast;  // shown by the press, "" for none
        int energyAfter;
        int leftAfter;
        float countDownAfter;
    };
    // The cool-down is tested before the allowance, and its toast cuts the seconds, so 0.4 s still
    // refuses while showing 0. The last case uses up the allowance and leaves the button switched
    // off, so a case added after it would start from a dead button.
    const Case cases[] = {
        {"0.4 s of cool-down left: the toast shows 0", 0.4f, 5, 10, "请0秒后再领取", 10, 5, 0.4f},
        {"cool-down: whole seconds, cut", 12.7f, 5, 10, "请12秒后再领取", 10, 5, 12.7f},
        {"no grants left today: nothing", 0, 0, 10, "", 10, 0, 0},
        {"a grant", 0, 5, 10, "获得1个铃铛", 11, 4, 30},
        {"a grant above the energy maximum", 0, 1, 30, "获得1个铃铛", 31, 0, 30},
    };
    Open();
    for (const Case& c : cases) {
        Player().DailyFLBtnCountDown = c.countDown;
        Player().TodayEnergyCount = c.left;
        Player().Energy = c.energy;
        ClearToast();
        // Clicked directly and compared before a frame runs, so no passing time lowers the
        // cool-down under test.
        ASSERT_TRUE(View().achieveTiliBtn->Click()) << c.what;
        EXPECT_EQ(Toast(), c.toast) << c.what;
        EXPECT_EQ(Player().Energy, c.energyAfter) << c.what;
        EXPECT_EQ(Player().TodayEnergyCount, c.leftAfter) << c.what;
        EXPECT_FLOAT_EQ(Player().DailyFLBtnCountDown, c.countDownAfter) << c.what;
        Frame();
        // The store and the button's state are compared after the frame, and only for a grant; a
        // refused press has nothing to save.
        if (c.energyAfter != c.energy) {
            EXPECT_EQ(Stored()["Energy"], c.energyAfter) << c.what;
            // The press that takes the last grant also switches the button off.
            EXPECT_EQ(View().achieveTiliBtn->interactable, c.leftAfter > 0) << c.what;
        }
    }
    EXPECT_TRUE(EnergyAds().empty()) << "the chance of an advertisement is 0";
}

TEST_F(BenefitsViewTest, AdvertisementsAfterGrantsAlternateStartingFullScreen) {
    SetSetting("EnergyFSADPro", "1");
    Player().TodayEnergyCount = 10;
    Open();
    TakeEnergy();
    TakeEnergy();
    TakeEnergy();
    EXPECT_EQ(EnergyAds(),
              (std::vector<std::string>{"playFullScreen", "showInteractionAd", "playFullScreen"}));
    // A draw that fails shows none and leaves the turn where it was.
    SetSetting("EnergyFSADPro", "0");
    // This press still grants energy; only the advertisement is missing.
    TakeEnergy();
    SetSetting("EnergyFSADPro", "1");
    TakeEnergy();
    EXPECT_EQ(EnergyAds().size(), 4u);
    // After full screen, interaction, full screen the next turn is interaction. Had the failed
    // draw used up a turn, this would be full screen.
    EXPECT_EQ(EnergyAds().back(), "showInteractionAd");
    // Five presses took five of the ten grants, whether or not an advertisement followed.
    EXPECT_EQ(Player().TodayEnergyCount, 5);
}

TEST_F(BenefitsViewTest, WithoutTheAdChanceSettingThePressIsAbandoned) {
    // The row is removed rather than set to 0, because a missing setting and a zero chance behave
    // differently: zero still grants.
    EditTable("Config", [](nlohmann::json& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]["key"] == "EnergyFSADPro")
                rows.erase(i);
        }
    });
    Player().TodayEnergyCount = 3;
    Player().Energy = 10;
    Open();
    ASSERT_TRUE(View().achieveTiliBtn->Click());
    EXPECT_TRUE(log.Contains("不存在的配置,key:EnergyFSADPro"));
    // Energy, allowance and cool-down are all untouched, so the setting must be read before any of
    // them is changed.
    EXPECT_EQ(Player().Energy, 10);
    EXPECT_EQ(Player().TodayEnergyCount, 3);
    EXPECT_EQ(Player().DailyFLBtnCountDown, 0);
}

TEST_F(BenefitsViewTest, AWatchedVideoShowsTheTipAndFillsEveryRow) {
    Open();
    Tap(*View().watchAdsBtn);
    Frame();
    EXPECT_EQ(host->Count("playVideoAd(9)"), 1);
    EXPECT_EQ(Current(), TipsPage::UiName);
    EXPECT_EQ(Screen<TipsPage>(TipsPage::UiName).DesLabel->text, Text("withdrawvideo_showtip"));
    // The least and greatest share one video may add to rows 11, 12 and 13. Each row draws its
    // own, so the test can check only the range.
    const float bounds[3][2] = {{0.15f, 0.25f}, {0.04f, 0.08f}, {0.01f, 0.02f}};
    const nlohmann::json stored = Stored()["WithDrawVideoDataList"];
    for (int i = 0; i < 3; ++i) {
        const float progress = Entry(11 + i).Progress;
        EXPECT_GE(progress, bounds[i][0]) << i;
        EXPECT_LE(progress, bounds[i][1]) << i;
        // Going by position works here because the list began empty and its entries were made in
        // row order.
        EXPECT_FLOAT_EQ(stored[i]["Progress"].get<float>(), progress) << i;
        EXPECT_FLOAT_EQ(Row(i).progressSlider->Value(), progress) << i;
    }
    EXPECT_EQ(Player().AdConut, 0) << "withdrawal videos give no ad coins";

    // Closing the tip enters the screen again; a video that fails adds nothing.
    Ui().CloseUI();
    Run(0.2f);
    EXPECT_EQ(Current(), DailyBenefitsView::UiName);
    const float before = Entry(11).Progress;
    // From here on the host reports each video as failed.
    host->video = "fail";
    Player().DailyFLBtnCountDown = 0;
    Run(3.1f);  // the video cool-down
    Tap(*View().watchAdsBtn);
    Frame();
    // Compared exactly, since a failed video must not touch the value at all.
    EXPECT_EQ(Entry(11).Progress, before);
    EXPECT_EQ(Current(), DailyBenefitsView::UiName);
}

TEST_F(BenefitsViewTest, AGrantedPayoutUsesOneWithdrawalOfTheRow) {
    Open();
    // More than a full bar, to show what happens to the 0.2 above 1.
    Entry(11).Progress = 1.2f;
    Tap(*Row(0).withDrawBtn);
    Tap(*Row(0).withDrawBtn);
    // The id is the row id times 100 plus the number of the use: 11 * 100 + 1 = 1101.
    EXPECT_EQ(WithdrawIds(), (std::vector<std::string>{"1101"}))
        << "a second press before the answer sends nothing";
    // The flag set by the first press blocks the second until an answer arrives.
    EXPECT_TRUE(Row(0).Requesting());

    AnswerWithdraw(true, 5, 9);
    const WithDrawVideoData& data = Entry(11);
    EXPECT_EQ(data.LeaveCount, 0);
    EXPECT_TRUE(data.Finished);
    // Progress goes to 0, not down by 1, so 0.2 is not carried over.
    EXPECT_EQ(data.Progress, 0) << "the excess is lost";
    EXPECT_EQ(Toast(), Text("withdraw_success"));
    EXPECT_EQ(Player().AdCoin, 5) << "the server's counters";
    EXPECT_FALSE(Row(0).Requesting());
    EXPECT_FALSE(Shown(Row(0).FilObj));
    const nlohmann::json stored = Stored()["WithDrawVideoDataList"][0];
    EXPECT_EQ(stored["LeaveCount"], 0);
    EXPECT_EQ(stored["Finished"], true);

    // A finished row sends nothing, even with a full bar.
    Entry(11).Progress = 1.0f;
    Tap(*Row(0).withDrawBtn);
    EXPECT_EQ(WithdrawIds().size(), 1u);
}

TEST_F(BenefitsViewTest, ARefusalOrAFailedRequestLosesNothing) {
    Open();
    Entry(12).Progress = 1.05f;
    Tap(*Row(1).withDrawBtn);
    // A refusal is an answer too: it ends the request, so the row can be pressed again.
    AnswerWithdraw(false, 2, 3);
    EXPECT_EQ(Toast(), Text("withdraw_fail"));
    EXPECT_EQ(Entry(12).LeaveCount, 1);
    EXPECT_FLOAT_EQ(Entry(12).Progress, 1.05f);
    EXPECT_FALSE(Entry(12).Finished);
    EXPECT_FALSE(Row(1).Requesting());

    Tap(*Row(1).withDrawBtn);
    // No answer is delivered here. The row must come out of its waiting state all the same, or the
    // next press would send nothing.
    LoseWithdraw();
    EXPECT_EQ(Entry(12).LeaveCount, 1);
    EXPECT_FLOAT_EQ(Entry(12).Progress, 1.05f);

    // Asked again, the same use goes out and the grant counts once.
    Tap(*Row(1).withDrawBtn);
    AnswerWithdraw(true, 2, 3);
    // The number of the use follows from LeaveCount, which neither failure changed, so all three
    // requests carry the same id.
    EXPECT_EQ(WithdrawIds(), (std::vector<std::string>{"1201", "1201", "1201"}));
    EXPECT_TRUE(Entry(12).Finished);
    // LeaveCount has moved on after the grant, so use 1 of row 12 no longer matches and the call
    // returns false without changing the entry.
    EXPECT_FALSE(DailyBenefitsItem::GrantWithDraw(Context(), {12, 1.0f, 0.04f, 0.08f, 1}, 1201))
        << "a grant answered twice counts once";
}

TEST_F(BenefitsViewTest, TheRequestIdNamesTheUseAndTheButtonChecksFirst) {
    EditTable("WithDrawVideo", [](nlohmann::json& rows) {
        rows = nlohmann::json::parse(R"([
{"id":3,"amount":5.0,"randomRatioMin":0.5,"randomRatioMax":0.5,"number":2}])");
    });
    // One withdrawal left of the table's two means that the first is spent, so the next request is
    // for use 2.
    Player().WithDrawVideoDataList = {{3, 0.9f, false, 1}};
    Open();
    // The bar is not full: nothing is sent, no tip.
    ClearToast();
    // At 0.9 the press ends silently; the bar is looked at before the login.
    Tap(*Row(0).withDrawBtn);
    EXPECT_TRUE(WithdrawIds().empty());
    EXPECT_EQ(Toast(), "");

    // Not bound: the WeChat login starts and nothing is sent.
    Entry(3).Progress = 1.0f;
    Player().BindWeChat = false;
    Tap(*Row(0).withDrawBtn);
    EXPECT_EQ(host->Count("wLogin"), 1);
    EXPECT_TRUE(WithdrawIds().empty());

    // The second use of row 3.
    Player().BindWeChat = true;
    Tap(*Row(0).withDrawBtn);
    // 3 * 100 + 2: row 3, second use.
    EXPECT_EQ(WithdrawIds(), (std::vector<std::string>{"302"}));
}

TEST_F(BenefitsViewTest, AuditModeNeitherBindsNorAsks) {
    EnterAudit();
    Player().BindWeChat = false;
    Open();
    // A full bar and a withdrawal left, so audit mode alone decides the outcome.
    Entry(11).Progress = 1.0f;
    Tap(*Row(0).withDrawBtn);
    EXPECT_EQ(host->Count("wLogin"), 0);
    // Bound now, which leaves the request itself as the step that audit mode has to stop.
    Player().BindWeChat = true;
    Tap(*Row(0).withDrawBtn);
    EXPECT_TRUE(WithdrawIds().empty());
    EXPECT_EQ(Entry(11).LeaveCount, 1);
    EXPECT_FLOAT_EQ(Entry(11).Progress, 1.0f);
}

TEST_F(BenefitsViewTest, Drawn) {
    // Row 13 has no stored entry and gets an empty one, so the picture holds a partly filled, a
    // full and an empty bar.
    Player().WithDrawVideoDataList = {{11, 0.6f, false, 1}, {12, 1.0f, false, 1}};
    Open();
    Run(3.0f);  // the feed advertisement's delay: the close button is back
    // Stops here if the button is not back, instead of comparing a picture taken too early.
    ASSERT_TRUE(Shown(View().closeBtn));
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "benefits_view");
}

}  // namespace
}  // namespace quox
