// The host bridge: the rewarded-video flow (cool-down tip, mask, one pending callback,
// counting), full-screen, feed and banner ads, WeChat login, audit mode and button reports.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"
#include "platform/Button.h"
#include "platform/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/Mask.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox::online_test {

namespace {

// What a watched video answers (a few members; the rest keep their defaults).
const std::string kWatched = R"({"a_networkFirmId":15,"a_showId":"show-1","a_ecpm":"12.5"})";

// Plays the host's part by hand against a running game: a test makes a request through Sdk(),
// checks what the recording host was asked, then feeds an answer back through PlayVideoCallBack,
// PlayFullScreenCallBack or WLoginCallBack. A watched video changes the player's ad counts and the
// data manager's cool-down, so one answer decides whether the next request gets through. Simulated
// time moves only when a test runs frames. The audit tests at the end start from a game that has
// not been entered, because entering it can itself settle audit mode.
class SDKManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        EnterMain();
        // Reports land in a vector instead of going out, so a test can tell a report that was
        // never made from one made with the wrong type.
        Sdk().SetWatchVideoReporter([this](const AddAdCountReq& r) { reports.push_back(r); });
    }

    // Requests a video whose callback counts its runs in runs[slot].
    void RequestVideo(AdType type, int slot = 0) {
        // The slot is captured by value, so two requests with different slots show which of their
        // callbacks ran.
        Sdk().PlayVideoAd(type, [this, slot] { ++runs[slot]; });
    }
    std::string TipText() { return game->GetTipsView().TipsText->text; }
    bool TipShowing() { return game->GetTipsView().Showing(); }
    bool MaskShowing() { return game->GetMask().Showing(); }
    // Builds the expected tip from the same localized text the game uses, so the checks depend on
    // the number of seconds and not on the wording.
    std::string CoolDownTip(int seconds) {
        return game->GetLocalizationManager().GetStringFormat("adcdtiming", seconds);
    }

    // A slot must be 0 or 1. gtest builds a new fixture for each test, so the counts start from
    // zero each time.
    int runs[2] = {0, 0};
    std::vector<AddAdCountReq> reports;
};

TEST_F(SDKManagerTest, WatchedVideoCountsTheAdRestartsTheCoolDownAndRunsTheCallbackOnce) {
    // Read before the request because the later checks are relative: one watched video must add
    // exactly one to each count, whatever the loaded player starts with.
    const int adCoin = Player().AdCoin;
    const int total = Player().TotalADCount;

    RequestVideo(AdType::ADMoney);
    EXPECT_TRUE(MaskShowing());
    // The ad type travels to the host as its number, here 7 for ADMoney. The callback must still
    // be waiting at this point, since only the answer may grant the reward.
    EXPECT_EQ(host->Count("playVideoAd(7)"), 1);
    EXPECT_EQ(runs[0], 0);

    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 1);
    EXPECT_FALSE(MaskShowing());
    EXPECT_EQ(Player().AdCoin, adCoin + 1);
    EXPECT_EQ(Player().TotalADCount, total + 1);
    EXPECT_FLOAT_EQ(game->GetDataManager().ADCDTimes(), 3.0f);  // the shipped "ADCD"
    EXPECT_TRUE(log.Has("reward video success"));
    // The counted ad is saved with the record at once.
    const std::optional<std::string> saved =
        game->GetDataManager().decrypt(store->GetString(DataManager::PlayerKey).value_or(""));
    // Stops the test here if the record cannot be decrypted, because the next check dereferences
    // it.
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("\"TotalADCount\":" + std::to_string(total + 1)), std::string::npos);
    // The report carries the host's impression unchanged.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].adType, static_cast<int>(SyncAdType::Normal));
    EXPECT_EQ(reports[0].aAdInfo.a_showId, "show-1");
    EXPECT_EQ(reports[0].aAdInfo.a_networkFirmId, 15);

    // A second answer finds no pending callback.
    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 1);
}

// Seconds are rounded up, so the tip never shows 0 while a request is still refused: 2.2 shows 3,
// exactly 2.0 stays 2, and 0.001 shows 1.
TEST_F(SDKManagerTest, CoolDownRefusesWithTheWholeSecondsLeftAndDropsTheCallback) {
    struct Case {
        float coolDown;
        int shown;
    };
    for (const Case c :
         {Case{3.0f, 3}, Case{2.2f, 3}, Case{2.0f, 2}, Case{0.4f, 1}, Case{0.001f, 1}}) {
        SCOPED_TRACE(c.coolDown);
        game->GetDataManager().SetADCDTimes(c.coolDown);
        // The whole call list is compared by size, so a request to the host under any recorded
        // name would fail the check, not just playVideoAd.
        const size_t callsBefore = host->calls.size();
        RequestVideo(AdType::DoubleMoney);
        EXPECT_EQ(host->calls.size(), callsBefore);  // the host is not asked
        EXPECT_FALSE(MaskShowing());
        EXPECT_FALSE(Sdk().HasPendingVideo());
        EXPECT_TRUE(TipShowing());
        EXPECT_EQ(TipText(), CoolDownTip(c.shown));
    }
    // The refused callback never runs, even when a video is answered later.
    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 0);
}

// Follows one cool-down of 3 seconds. After 1.5 seconds 1.5 are left, shown as 2; after another
// 1.6 the total of 3.1 has passed and the host is asked again.
TEST_F(SDKManagerTest, RequestRightAfterAWatchedVideoIsRefusedUntilTheCoolDownRunsOut) {
    RequestVideo(AdType::Roulette);
    Sdk().PlayVideoCallBack(kWatched);
    RequestVideo(AdType::Roulette, 1);
    EXPECT_EQ(TipText(), CoolDownTip(3));
    EXPECT_EQ(host->Count("playVideoAd(2)"), 1);

    Run(1.5f);  // the data manager counts the cool-down down each frame
    RequestVideo(AdType::Roulette, 1);
    EXPECT_EQ(TipText(), CoolDownTip(2));

    Run(1.6f);
    RequestVideo(AdType::Roulette, 1);
    EXPECT_EQ(host->Count("playVideoAd(2)"), 2);
    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 1);
    // Slot 1 was requested three times but refused twice. A count of 1 shows that the refused
    // callbacks were dropped and not queued up behind the accepted one.
    EXPECT_EQ(runs[1], 1);
}

// An unanswered request starts no cool-down, so the second one also reaches the host. There is
// room for one pending callback, and the newer one takes it over without the older being run.
TEST_F(SDKManagerTest, TwoRequestsBeforeTheAnswerRunOnlyTheSecondCallback) {
    RequestVideo(AdType::ADMoney, 0);
    RequestVideo(AdType::Boss, 1);
    EXPECT_EQ(host->Count("playVideoAd(7)"), 1);
    EXPECT_EQ(host->Count("playVideoAd(11)"), 1);
    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 0);
    EXPECT_EQ(runs[1], 1);
}

TEST_F(SDKManagerTest, FailedOrAbandonedVideoGrantsNothingAndStartsNoCoolDown) {
    // Comparing the whole record as text catches a change to any serialized field, not only to the
    // ad counts.
    const std::string before = ToJsonText(Player());
    RequestVideo(AdType::ADMoney);
    // An empty answer is how a failed or abandoned video arrives. It still has to lift the mask,
    // or the player would be left behind it.
    Sdk().PlayVideoCallBack("");

    EXPECT_EQ(runs[0], 0);
    EXPECT_FALSE(MaskShowing());
    EXPECT_TRUE(log.Has("reward video fail"));
    EXPECT_EQ(TipText(), game->GetLocalizationManager().GetString("rewardadfail"));
    EXPECT_EQ(ToJsonText(Player()), before);
    EXPECT_LE(game->GetDataManager().ADCDTimes(), 0.0f);
    EXPECT_TRUE(reports.empty());
    // Nothing cools down: the next request goes to the host, and only its callback runs.
    RequestVideo(AdType::ADMoney, 1);
    EXPECT_EQ(host->Count("playVideoAd(7)"), 2);
    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 0);
    EXPECT_EQ(runs[1], 1);
}

// The two ADWithDrawVideo types reach the reporter as DailyBenifit and leave TotalADCount alone.
// WithDraw, despite its similar name, counts like an ordinary ad.
TEST_F(SDKManagerTest, WithdrawalVideosAreReportedAsDailyBenefitWithoutCountingTheAd) {
    struct Case {
        AdType type;
        SyncAdType sync;
        int counted;
    };
    for (const Case c : {Case{AdType::ADWithDrawVideoTL, SyncAdType::DailyBenifit, 0},
                         Case{AdType::ADWithDrawVideoHB, SyncAdType::DailyBenifit, 0},
                         Case{AdType::WithDraw, SyncAdType::Normal, 1},
                         Case{AdType::Technology, SyncAdType::Normal, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The watched video of the previous case started a cool-down, which would refuse this
        // case's request before it reached the host.
        game->GetDataManager().SetADCDTimes(0);
        reports.clear();
        const int total = Player().TotalADCount;
        RequestVideo(c.type);
        Sdk().PlayVideoCallBack(kWatched);
        EXPECT_EQ(Player().TotalADCount, total + c.counted);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].adType, static_cast<int>(c.sync));
    }
    // All four cases use slot 0, so this shows that the reward callback runs whether or not the ad
    // is counted.
    EXPECT_EQ(runs[0], 4);
}

// Audit mode holds back only the report: the player has watched the video and still gets the
// callback.
TEST_F(SDKManagerTest, AuditModeSendsNoVideoReport) {
    Sdk().SetInAudit(true);
    RequestVideo(AdType::ADMoney);
    Sdk().PlayVideoCallBack(kWatched);
    EXPECT_EQ(runs[0], 1);
    EXPECT_TRUE(reports.empty());
}

// The comparison takes case and spaces into account: "True" and "true " both mean not skipped, as
// does an empty answer. In each case the callback runs, and only its argument differs.
TEST_F(SDKManagerTest, FullScreenSkipIsTheExactTextTrue) {
    struct Case {
        const char* answer;
        bool skip;
    };
    for (const Case c : {Case{"true", true}, Case{"True", false}, Case{"false", false},
                         Case{"", false}, Case{"true ", false}}) {
        SCOPED_TRACE(c.answer);
        std::vector<bool> seen;
        Sdk().PlayFullScreenAd([&seen](bool skip) { seen.push_back(skip); });
        Sdk().PlayFullScreenCallBack(c.answer);
        Sdk().PlayFullScreenCallBack(c.answer);  // no callback pending any more
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.skip);
    }
    EXPECT_EQ(host->Count("playFullScreen"), 5);
    EXPECT_FALSE(MaskShowing());  // no mask and no cool-down for full-screen ads
}

// Ads and logins each hold one pending callback of their own. The host is asked again for a
// repeated login, but the answer goes to the newest handler, and a further answer reaches nobody.
TEST_F(SDKManagerTest, NewFullScreenOrLoginRequestReplacesThePendingOne) {
    std::vector<std::string> seen;
    Sdk().PlayFullScreenAd([&seen](bool) { seen.push_back("first ad"); });
    Sdk().PlayFullScreenAd([&seen](bool) { seen.push_back("second ad"); });
    Sdk().PlayFullScreenCallBack("false");
    Sdk().WLogin([&seen](const std::string& code) { seen.push_back("first login " + code); });
    Sdk().WLogin([&seen](const std::string& code) { seen.push_back("second login " + code); });
    // The bridge passes the text on whole; splitting it at the colon is left to the receiver.
    Sdk().WLoginCallBack("oid:uid");
    Sdk().WLoginCallBack("again");
    EXPECT_EQ(seen, (std::vector<std::string>{"second ad", "second login oid:uid"}));
    EXPECT_EQ(host->Count("wLogin"), 2);
    EXPECT_TRUE(log.Has("wlogin"));
}

TEST_F(SDKManagerTest, FeedAdRunsBeforeAtOnceAndAfterOnceTheDelayHasPassed) {
    Sdk().CloseFeedAd();
    EXPECT_EQ(host->Count("closeFeedAd"), 0);  // none on screen

    std::vector<std::string> steps;
    Sdk().PlayFeedAd([&steps] { steps.push_back("before"); },
                     [&steps] { steps.push_back("after"); });
    EXPECT_EQ(steps, std::vector<std::string>{"before"});
    EXPECT_TRUE(Sdk().ShowingFeedAd());
    EXPECT_EQ(host->Count("showFeedAd"), 1);
    Run(2.4f);
    EXPECT_EQ(steps.size(), 1u);
    Run(0.2f);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));

    Sdk().CloseFeedAd();
    Sdk().CloseFeedAd();
    // Closing the feed ad asks the host only while one is showing, so two closes give one call.
    // The banner has no such guard, as the count of 2 below shows.
    EXPECT_EQ(host->Count("closeFeedAd"), 1);
    EXPECT_FALSE(Sdk().ShowingFeedAd());
    Sdk().CloseBannerAd();
    Sdk().CloseBannerAd();
    EXPECT_EQ(host->Count("closeBannerAd"), 2);  // always asked
}

TEST_F(SDKManagerTest, ViewManagerClosingAScreenTakesTheAdsDownThroughTheBridge) {
    // The cast gives both sides of the comparison the same interface type. The UI manager must
    // hold this very bridge, or the closes below would not reach the recording host.
    ASSERT_EQ(game->Context().bridge, static_cast<IUiHostBridge*>(&Sdk()));
    UIManager& ui = game->GetUIManager();
    // Opening the tips view puts a feed ad up. That matters for the close below, which is passed
    // to the host only when a feed ad is showing.
    ui.ShowUI("ui_tipsView", {std::string("hello")});
    EXPECT_EQ(host->Count("showFeedAd"), 1);
    ui.CloseUI();
    EXPECT_EQ(host->Count("closeFeedAd"), 1);
    EXPECT_EQ(host->Count("closeBannerAd"), 1);
}

TEST_F(SDKManagerTest, ButtonReportsNameScreenAndButtonWithoutClone) {
    Node& root = game->GetWorld().SceneRoot();
    Node& panelTemplate = root.Add<Node>("RewardPanel");
    // Added before the panel is instantiated, so the panel's copy gets a button of its own. That
    // inner copy keeps the plain name "TakeBtn", while the one instantiated directly below gets
    // the "(Clone)" suffix.
    Button& buttonTemplate = panelTemplate.Add<Button>("TakeBtn");
    Node& panel = Node::Instantiate(panelTemplate, root);
    Button& button = Node::Instantiate(buttonTemplate, panel);
    ASSERT_EQ(panel.Name(), "RewardPanel(Clone)");
    ASSERT_EQ(button.Name(), "TakeBtn(Clone)");

    // Hooks up the buttons under the panel, so it must come after both of them are in place. The
    // panel name is passed with its suffix, which the report has to drop.
    UIManager::AddEventButton(&panel, panel.Name(), Sdk());
    ASSERT_TRUE(button.Click());
    EXPECT_EQ(host->Count("uiEvent(RewardPanel,TakeBtn)"), 1);
    // The copied inner button (from the panel template) reports its own name.
    auto* inner = panel.FindAs<Button>("TakeBtn");
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(inner->Click());
    // Both buttons give the same text once the suffix is gone, so the count rises from 1 to 2.
    EXPECT_EQ(host->Count("uiEvent(RewardPanel,TakeBtn)"), 2);
}

TEST_F(SDKManagerTest, BridgeOperationsCallTheirHostMethods) {
    // Only the calls below count (the main screen announced the game entrance already).
    host->calls.clear();
    Sdk().ClickLogin();
    Sdk().SDKRegister("p1");
    Sdk().SDKLogin("p1");
    Sdk().GameEntrance();
    Sdk().LevelUp(4);
    Sdk().Guide(2);
    Sdk().PlayBannerAd();
    Sdk().PlayInteractionAd();
    Sdk().ShowRecommendationList();
    Sdk().GameQuit();
    // The recording host answers each of these with a different value, so a getter wired to the
    // wrong host method fails here.
    EXPECT_EQ(Sdk().GetAppID(), 11);
    EXPECT_EQ(Sdk().GetSubAppID(), 12);
    EXPECT_EQ(Sdk().GetSubPackID(), "sub");
    EXPECT_EQ(Sdk().GetChannelID(), 13);
    EXPECT_EQ(Sdk().GetAnalyticChannel(), 14);
    EXPECT_EQ(Sdk().GetPackageName(), "pkg");
    EXPECT_EQ(Sdk().GetDeviceID(), "udid");
    EXPECT_EQ(Sdk().GetGameId(), "game");
    EXPECT_EQ(Sdk().GetVersionURL(), "http://v");
    // The names are compared exactly as recorded, arguments included, so "levelUp(4)" also proves
    // that the level was passed on. A count of 1 rules out doubled calls.
    for (const char* call :
         {"clickLogin", "SDKRegister(p1)", "SDKLogin(p1)", "gameEntrance", "levelUp(4)", "guide(2)",
          "showBannerAd", "showInteractionAd", "showRecommendationList", "Quit", "getAppID",
          "getSubAppID", "getSubPackID", "getChannelId", "getAnalyticChannelId", "getPackageName",
          "getDeviceUDID", "getGameId", "getVersionURL"}) {
        EXPECT_EQ(host->Count(call), 1) << call;
    }
    EXPECT_TRUE(log.Has("showRecommendationList"));
}

// Built on the plain fixture so that no test starts in the main scene: each one sets the host's
// answers first and then triggers the audit check itself.
class AuditTimeTest : public GameFixture {};

// A stored flag wins over the date in both directions: 1 holds with a date long past, 0 with one
// years ahead. Without a flag the date must be later than today, so 2026-03-10 itself does not
// count. Text that is not exactly a zero-padded date, such as "2026-3-11" or one with a time,
// leaves audit mode off.
TEST_F(AuditTimeTest, StoredFlagDecidesElseTheReviewDateMustLieAhead) {
    struct Case {
        std::optional<int> stored;
        const char* auditTime;
        bool inAudit;
    };
    // Now is 2026-03-10 09:00.
    for (const Case c :
         {Case{1, "2020-01-01", true}, Case{0, "2030-01-01", false},
          Case{std::nullopt, "2026-03-11", true}, Case{std::nullopt, "2026-03-10", false},
          Case{std::nullopt, "2026-03-09", false}, Case{std::nullopt, "2026-3-11", false},
          Case{std::nullopt, "2026-03-11 00:00:00", false}, Case{std::nullopt, "", false}}) {
        SCOPED_TRACE(c.auditTime);
        // Removes the flag a previous case stored, which would otherwise decide this case as well.
        store->DeleteKey(DataManager::InAuditKey);
        if (c.stored) {
            store->SetInt(DataManager::InAuditKey, *c.stored);
        }
        host->auditTimeAnswer = c.auditTime;
        // Needed between cases, because a date that is not ahead does not switch audit mode off;
        // it would carry over from the case before.
        Sdk().SetInAudit(false);
        Sdk().CheckAuditTime();
        EXPECT_EQ(Sdk().InAudit(), c.inAudit);
    }
}

TEST_F(AuditTimeTest, WithoutAStoredFlagAPastDateLeavesAuditModeAsItWas) {
    host->auditTimeAnswer = "2020-01-01";
    Sdk().SetInAudit(true);
    Sdk().CheckAuditTime();
    EXPECT_TRUE(Sdk().InAudit());
}

TEST_F(AuditTimeTest, EnteringTheGameSettlesAuditModeOnlyWhenTheHostAsks) {
    host->auditTimeAnswer = "2030-01-01";
    host->checkAuditAnswer = false;
    EnterMain();
    EXPECT_FALSE(Sdk().InAudit());
    // When the host declines the audit check, it is not even asked for the date, so the future
    // date set above has no effect.
    EXPECT_EQ(host->Count("auditTime"), 0);

    host->checkAuditAnswer = true;
    // Loading the tables is the step that consults the host, so repeating it is enough and the
    // scene need not be entered again.
    game->LoadTables();
    EXPECT_TRUE(Sdk().InAudit());
    EXPECT_TRUE(game->Context().InAudit());  // what the audit switches read
}

}  // namespace

}  // namespace quox::online_test
