// WeChat binding and withdrawal requests in the whole game on a scripted HTTP client: the
// login answer, the "bindwechat" request and its outcomes, and the "withdraw" request with
// what each answer changes on the device.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "online/OnlineTestSupport.h"
#include "online/Request.h"
#include "online/WeChatUtil.h"
#include "platform/JsonRecord.h"
#include "platform/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

// Runs the WeChat service inside the whole game with both outside parties scripted: the recording
// host for the login and a fake HTTP client for the server. A test starts a binding or withdrawal,
// looks at the request that was sent, then answers it and checks the player, the stored record and
// the tip on screen. Answers take effect in the frame that follows them. This address is the base
// to which the request names are added.
constexpr const char* kBase = "http://game.test/game/";

// The HTTP status stays 200 even when the server refuses, because the outcome is in the envelope's
// own status. The msg is itself a record written as text, so the client parses twice.
HttpResponse Reply(const std::string& status, const std::string& msg) {
    HttpResponse response;
    response.result = HttpResponse::Result::Success;
    response.status = 200;
    // No session yet: the client reads replies without a cipher.
    response.body = ToJsonText(quox::Request::Response{status, msg});
    return response;
}

HttpResponse Lost() {
    HttpResponse response;
    response.result = HttpResponse::Result::ConnectionError;
    response.error = "Connection refused";
    return response;
}

// Loads tables and player without opening the main scene. The service is taken from the game if it
// has one, so that two of them do not handle the same login answer.
class WeChatUtilTest : public online_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game->LoadTables();
        game->LoadPlayer();
        Node& services = game->GetWorld().PersistentRoot();
        net = &game->GetNetWork();
        net->Url = kBase;
        // The game's own service once it creates one, else one for the test.
        weChat = WeChatUtil::Instance() != nullptr ? WeChatUtil::Instance()
                                                   : &services.Add<WeChatUtil>();
        Frame();
    }

    // The cast holds only while the fixture builds the game on a FakeHttpClient.
    FakeHttpClient& Http() { return static_cast<FakeHttpClient&>(game->Http()); }
    std::string Toast() { return game->GetTipsView().TipsText->text; }
    std::string Text(const char* key) { return game->GetLocalizationManager().GetString(key); }
    int Sent(const std::string& id) {
        int n = 0;
        for (const HttpRequest& request : Http().History())
            n += request.url == kBase + id ? 1 : 0;
        return n;
    }
    // Needs at least one request in the history, since back() on an empty one is undefined.
    nlohmann::json LastBody() { return nlohmann::json::parse(Http().History().back().body); }
    // The frame afterwards is what lets the client process the answer. A failed assertion in here
    // leaves only this helper; the calling test goes on.
    void Answer(const std::string& id, HttpResponse response) {
        ASSERT_TRUE(Http().Answer(kBase + id, std::move(response)));
        Frame();
    }
    // The player record as it is stored now.
    nlohmann::json Stored() {
        // Reads through the store and the cipher, not the live player, so it shows what a restart
        // would load. If decryption fails the check is recorded and an empty object is parsed
        // instead.
        const std::optional<std::string> text = store->GetString(DataManager::PlayerKey);
        const std::optional<std::string> plain = game->GetDataManager().decrypt(text.value_or(""));
        EXPECT_TRUE(plain);
        return nlohmann::json::parse(plain.value_or("{}"));
    }

    NetWork* net = nullptr;
    WeChatUtil* weChat = nullptr;
};

TEST_F(WeChatUtilTest, ABoundPlayerPassesAndNothingIsSent) {
    Player().BindWeChat = true;
    EXPECT_TRUE(weChat->CheckWeChat());
    EXPECT_EQ(Http().History().size(), 0u);
    EXPECT_EQ(host->Count("wLogin"), 0);
}

// CheckWeChat answers false even though it starts the binding: true means already bound. With both
// ids on the player the WeChat login is skipped, and once the server accepts, a second check
// passes.
TEST_F(WeChatUtilTest, StoredIdsGoStraightToTheServerAndAnAcceptedBindingIsSaved) {
    Player().OpenId = "o-7";
    Player().UserId = "u-7";
    EXPECT_FALSE(weChat->CheckWeChat());
    EXPECT_EQ(host->Count("wLogin"), 0);
    ASSERT_EQ(Sent("bindwechat"), 1);
    EXPECT_EQ(Http().History().back().body, R"({"userId":"u-7","openId":"o-7"})");

    Answer("bindwechat", Reply("success", ToJsonText(BindWeChatResp{true})));
    EXPECT_TRUE(Player().BindWeChat);
    EXPECT_EQ(Stored()["BindWeChat"], true);
    EXPECT_EQ(Toast(), Text("BindedWeChat_Success"));
    EXPECT_TRUE(weChat->CheckWeChat());
}

// Both halves around the colon must be filled. For ":u-1" and "o-1:" not even the half that is
// present is stored, and no request goes out.
TEST_F(WeChatUtilTest, TheLoginAnswerStoresBothIdsOrFails) {
    struct Case {
        const char* answer;
        bool bound;
    };
    for (const Case& c :
         {Case{"", false}, Case{"no-colon", false}, Case{":u-1", false}, Case{"o-1:", false}}) {
        EXPECT_FALSE(weChat->CheckWeChat());
        Sdk().WLoginCallBack(c.answer);
        EXPECT_EQ(Toast(), Text("BindedWeChat_Fail")) << c.answer;
        EXPECT_FALSE(Player().OpenId.has_value()) << c.answer;
        EXPECT_FALSE(Player().UserId.has_value()) << c.answer;
        EXPECT_EQ(Sent("bindwechat"), 0) << c.answer;
    }
    EXPECT_EQ(host->Count("wLogin"), 4);

    EXPECT_FALSE(weChat->CheckWeChat());
    // A valid answer does two things at once: it saves the ids and sends the binding request
    // without another call from the game.
    Sdk().WLoginCallBack("o-2:u-2");
    EXPECT_EQ(Player().OpenId, "o-2");
    EXPECT_EQ(Player().UserId, "u-2");
    EXPECT_EQ(Stored()["OpenId"], "o-2");
    ASSERT_EQ(Sent("bindwechat"), 1);
    EXPECT_EQ(LastBody()["openId"], "o-2");
    EXPECT_EQ(LastBody()["userId"], "u-2");
}

// Covers three ways to fail: a refusal, a lost connection and a payload that is no record. Each
// keeps the ids, so the retry goes straight to the server without a new login.
TEST_F(WeChatUtilTest, ARefusedOrFailedBindingKeepsTheIdsForTheNextTry) {
    Player().OpenId = "o-3";
    Player().UserId = "u-3";
    weChat->BindWeChat();
    Answer("bindwechat", Reply("success", ToJsonText(BindWeChatResp{false})));
    EXPECT_FALSE(Player().BindWeChat);
    EXPECT_EQ(Toast(), Text("BindedWeChat_Fail"));

    TipsView& tips = game->GetTipsView();
    // Overwrites the tip, since the previous failure left the same text and would satisfy the next
    // check by itself.
    tips.Show("-");
    weChat->BindWeChat();
    Answer("bindwechat", Lost());
    EXPECT_EQ(Toast(), Text("BindedWeChat_Fail"));
    tips.Show("-");
    weChat->BindWeChat();
    Answer("bindwechat", Reply("success", "not a record"));
    EXPECT_EQ(Toast(), Text("BindedWeChat_Fail"));

    EXPECT_FALSE(Player().BindWeChat);
    EXPECT_EQ(Player().OpenId, "o-3");
    EXPECT_EQ(host->Count("wLogin"), 0);
    EXPECT_EQ(Sent("bindwechat"), 3);
}

// What one withdrawal's callbacks saw.
struct Outcome {
    int successes = 0;
    int failures = 0;
};

TEST_F(WeChatUtilTest, EveryWithdrawAnswerRunsOneActionAndRepliesSetTheCoins) {
    Player().AdCoin = 50;
    Player().TotalADCount = 60;
    struct Case {
        const char* what;
        HttpResponse response;
        int successes;
        int failures;
        int adCoin;
        int adCount;
        const char* tip;
    };
    // The cases share one player and their order matters. The first two replies carry coins, going
    // from 50 to 40 and then to 7, the second although it is refused. The other three carry none,
    // so 7 and 62 must stand.
    const std::vector<Case> cases = {
        {"granted", Reply("success", ToJsonText(WithdrawResp{true, 40, 61})), 1, 0, 40, 61,
         "withdraw_success"},
        {"refused: the coins still come from the reply",
         Reply("success", ToJsonText(WithdrawResp{false, 7, 62})), 0, 1, 7, 62, "withdraw_fail"},
        {"refused by the server's envelope",
         Reply("fail", ToJsonText(NetError{1000, "bad token", 0})), 0, 1, 7, 62, "withdraw_fail"},
        {"transport failure", Lost(), 0, 1, 7, 62, "withdraw_fail"},
        {"an unreadable payload", Reply("success", "[1,2]"), 0, 1, 7, 62, "withdraw_fail"},
    };
    for (const Case& c : cases) {
        game->GetTipsView().Show("-");
        Outcome outcome;
        // The actions capture the outcome by reference, which holds because the answer is
        // processed before this pass of the loop ends.
        ASSERT_TRUE(weChat->WithDraw(
            302, WeChatUtil::NormalWithDraw, [&outcome] { ++outcome.successes; },
            [&outcome] { ++outcome.failures; }));
        // The id is passed as a number but sent as text.
        EXPECT_EQ(Http().History().back().body, R"({"withdrawId":"302"})") << c.what;
        Answer("withdraw", c.response);
        Frame();
        EXPECT_EQ(outcome.successes, c.successes) << c.what;
        EXPECT_EQ(outcome.failures, c.failures) << c.what;
        EXPECT_EQ(Player().AdCoin, c.adCoin) << c.what;
        EXPECT_EQ(Player().TotalADCount, c.adCount) << c.what;
        EXPECT_EQ(Toast(), Text(c.tip)) << c.what;
    }
    // The last coins taken from a reply are also in the stored record, and the failures after it
    // did not overwrite them.
    EXPECT_EQ(Stored()["AdCoin"], 7);
}

TEST_F(WeChatUtilTest, ATimedOutWithdrawFailsOnceAndEmptyActionsAreAllowed) {
    Outcome outcome;
    ASSERT_TRUE(weChat->WithDraw(1101, WeChatUtil::DailyBenefitWithDraw, nullptr,
                                 [&outcome] { ++outcome.failures; }));
    // Half a second past the client's own limit, so the test follows the setting if it changes.
    Run(static_cast<float>(net->Timeout) + 0.5f);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(Toast(), Text("withdraw_fail"));
    // Its late reply is never read.
    Answer("withdraw", Reply("success", ToJsonText(WithdrawResp{true, 9, 9})));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(Player().AdCoin, 0);
    // Empty actions are simply skipped; the reply is still read and sets the coins to 1.
    EXPECT_TRUE(weChat->WithDraw(1102, WeChatUtil::DailyBenefitWithDraw, nullptr, nullptr));
    Answer("withdraw", Reply("success", ToJsonText(WithdrawResp{true, 1, 2})));
    EXPECT_EQ(Player().AdCoin, 1);
}

TEST_F(WeChatUtilTest, AuditModeSendsNothingAndRunsNoAction) {
    Sdk().SetInAudit(true);
    Outcome outcome;
    EXPECT_FALSE(weChat->WithDraw(
        101, WeChatUtil::NormalWithDraw, [&outcome] { ++outcome.successes; },
        [&outcome] { ++outcome.failures; }));
    // With both ids present a binding would normally be sent at once, so the empty history below
    // is due to audit mode alone.
    Player().OpenId = "o";
    Player().UserId = "u";
    weChat->BindWeChat();
    // Leaves time for anything queued or timed to show itself before the counts are checked.
    Run(15);
    EXPECT_EQ(Http().History().size(), 0u);
    EXPECT_EQ(outcome.successes + outcome.failures, 0);
}

}  // namespace
}  // namespace quox
