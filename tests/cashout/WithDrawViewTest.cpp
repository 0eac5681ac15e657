// The withdrawal screen in the whole game on a scripted HTTP client: the cards and the
// selection on entry, the ad-coin texts, the balance texts, the withdraw button through the
// WeChat check, the eligibility rule and the "withdraw" request, the effects of a grant, a
// refusal and a failure, and the picture of the screen against its reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cashout/CashoutTestSupport.h"
#include "cashout/WithDrawToggle.h"
#include "cashout/WithDrawView.h"
#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "online/Request.h"
#include "online/WeChatUtil.h"
#include "platform/Button.h"
#include "platform/JsonRecord.h"
#include "platform/Text.h"
#include "support/Golden.h"
#include "tables/WithDrawTbl.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

using cashout_test::CashoutFixture;
namespace fs = std::filesystem;

constexpr const char* kBase = "http://game.test/game/";

// Tier 1 once for 2 coins, tier 2 three times for 10/20/30, tier 3 five times for 5 each.
const nlohmann::json kTiers = nlohmann::json::parse(R"([
{"id":1,"amount":0.5,"costAdCoin":"2","maxCount":-1},
{"id":2,"amount":1.0,"costAdCoin":"10,20,30","maxCount":3},
{"id":3,"amount":2.0,"costAdCoin":"5,5,5,5,5","maxCount":5}
])");

class WithDrawViewTest : public CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        Node& services = game->GetWorld().PersistentRoot();
        net = &game->GetNetWork();
        net->Url = kBase;
        // The game's own service once it creates one, else one for the test.
        if (Context().weChat == nullptr) {
            Context().weChat = &services.Add<WeChatUtil>();
        }
        weChat = Context().weChat;
        EditTable("WithDraw", [](nlohmann::json& rows) { rows = kTiers; });
        Player().BindWeChat = true;
        Player().Money = 1000000;
        Player().AdCoin = 100;
        Frame();
    }

    FakeHttpClient& Http() { return static_cast<FakeHttpClient&>(game->Http()); }
    WithDrawView& View() { return Screen<WithDrawView>(WithDrawView::UiName); }
    void Open() {
        Ui().ShowUI(WithDrawView::UiName);
        Frame();
    }
    void Uses(std::map<int, int> uses) {
        Player().WithDrawData.WithDrawList.clear();
        for (const auto& [id, count] : uses)
            Player().WithDrawData.WithDrawList.emplace_back(id, count);
    }
    WithDrawToggle& Card(int id) {
        for (WithDrawToggle* toggle : View().Toggles()) {
            if (toggle->GetId() == id)
                return *toggle;
        }
        ADD_FAILURE() << "no card " << id;
        return *View().Toggles().front();
    }
    // Taps a widget the way the player does, then runs a frame.
    void Tap(Selectable& widget) {
        ASSERT_TRUE(widget.Click()) << widget.Name() << " takes no tap";
        Frame();
    }
    std::string Toast() { return game->GetTipsView().TipsText->text; }
    // The withdraw requests sent so far, as their withdrawId.
    std::vector<std::string> WithdrawIds() {
        std::vector<std::string> ids;
        for (const HttpRequest& request : Http().History()) {
            if (request.url == std::string(kBase) + "withdraw")
                ids.push_back(nlohmann::json::parse(request.body).at("withdrawId"));
        }
        return ids;
    }
    void AnswerWithdraw(bool success, int adCoin, int adCount) {
        ASSERT_TRUE(
            Http().Answer(std::string(kBase) + "withdraw",
                          cashout_test::ServerReply(
                              "success", ToJsonText(WithdrawResp{success, adCoin, adCount}))));
        Frame();
    }
    // The player record as it is stored now.
    nlohmann::json Stored() {
        const std::optional<std::string> text = store->GetString(DataManager::PlayerKey);
        EXPECT_TRUE(text);
        const std::optional<std::string> plain = game->GetDataManager().decrypt(text.value_or(""));
        EXPECT_TRUE(plain);
        return nlohmann::json::parse(plain.value_or("{}"));
    }

    NetWork* net = nullptr;
    WeChatUtil* weChat = nullptr;
};

TEST_F(WithDrawViewTest, EntrySelectsTheFirstTierNotUsedUpAndGreysUsedOnes) {
    Uses({{1, 1}, {2, 1}});
    Open();
    WithDrawView& view = View();
    ASSERT_EQ(view.Toggles().size(), 3u);
    EXPECT_EQ(view.GetCurSelect(), 2);
    EXPECT_TRUE(Card(2).Active->ActiveSelf());
    EXPECT_FALSE(Card(2).UnActive->ActiveSelf());
    EXPECT_EQ(Card(1).Amount->text, "0.5元");
    EXPECT_EQ(Card(2).LeftCount->text, "剩余2次");
    EXPECT_EQ(Card(3).LeftCount->text, "剩余5次");
    EXPECT_EQ(view.NeedAdTxt->text, "20");
    EXPECT_EQ(view.LimitAdTxt->text, "广告币：100/20");
    EXPECT_EQ(view.MyAdTxt->text, "当前剩余：    100");

    // The used one-time tier is grey and ignores its taps.
    EXPECT_FALSE(Card(1).CanClick());
    auto* unActiveLook = dynamic_cast<Image*>(Card(1).UnActive);
    ASSERT_NE(unActiveLook, nullptr);
    EXPECT_TRUE(unActiveLook->grey);
    EXPECT_FALSE(dynamic_cast<Image*>(Card(2).UnActive)->grey);
    Tap(*Card(1).Button);
    EXPECT_EQ(view.GetCurSelect(), 2);

    // Tier 3 waits for tier 2: its price shows as 0 with tier 2's amount.
    Tap(*Card(3).Button);
    EXPECT_EQ(view.GetCurSelect(), 3);
    EXPECT_FALSE(Card(2).IsOn());
    EXPECT_EQ(view.LimitAdTxt->text, "请先完成1元档位的提现");
    EXPECT_EQ(view.NeedAdTxt->text, "0");
    EXPECT_EQ(view.Player()->WithDrawData.GetCount(3), std::nullopt);

    // The cards are named by tier and reached by a path of names.
    EXPECT_EQ(view.Find("Content/WithDrawToggle3"), &Card(3));
}

TEST_F(WithDrawViewTest, AnUnusedOneTimeTierShowsItsLabelWithMinusOne) {
    std::ifstream in(fs::path(QUOX_SOURCE_DIR) / "assets/Config/Text.txt");
    std::stringstream text;
    text << in.rdbuf();
    game->GetLocalizationManager().RefreshDic(text.str() + "\nwithdraw_left1=once {0}\n");
    Open();
    EXPECT_EQ(Card(1).LeftCount->text, "once -1");
    EXPECT_EQ(View().GetCurSelect(), 1);
    EXPECT_EQ(View().NeedAdTxt->text, "2");
}

TEST_F(WithDrawViewTest, BalanceTextsFollowTheMoneyEveryFrame) {
    Player().Money = 123456;
    Open();
    EXPECT_EQ(View().Money->text, "123456");
    EXPECT_EQ(View().CurrentMoney->text, "12.34元");
    Player().Money = 5;
    Frame();
    EXPECT_EQ(View().Money->text, "5");
    EXPECT_EQ(View().CurrentMoney->text, "0.00元");

    struct Case {
        int64_t money;
        const char* text;
    };
    for (const Case& c :
         {Case{123456, "12.34"}, Case{129999, "12.99"}, Case{0, "0.00"}, Case{-5000, "-0.50"},
          Case{-129999, "-12.99"}, Case{99999999999, "9999999.99"}}) {
        EXPECT_EQ(WithDrawView::MoneyText(c.money), c.text) << c.money;
    }
}

TEST_F(WithDrawViewTest, AGrantDeductsTheMoneyKeepsTheServerCoinsAndRebuildsTheCards) {
    Uses({{1, 1}});
    Player().Money = 123456;
    Player().AdCoin = 40;
    Open();
    ASSERT_EQ(View().GetCurSelect(), 2);
    Tap(*View().GetMoneyBtn);
    EXPECT_EQ(WithdrawIds(), std::vector<std::string>{"201"});
    EXPECT_TRUE(View().Requesting());

    AnswerWithdraw(true, 30, 77);
    PlayerData& player = Player();
    EXPECT_EQ(player.Money, 113456);
    EXPECT_EQ(player.AdCoin, 30) << "the reply's ad coins, not deducted on the device";
    EXPECT_EQ(player.TotalADCount, 77);
    EXPECT_EQ(player.WithDrawData.GetCount(2), 1);
    ASSERT_EQ(player.WithDrawData.WithDrawRecordList.size(), 1u);
    EXPECT_EQ(player.WithDrawData.WithDrawRecordList[0].Time, "2026-03-10 09:00:00");
    EXPECT_FLOAT_EQ(player.WithDrawData.WithDrawRecordList[0].Rmb, -1.0f);
    EXPECT_EQ(player.RedRecordList.back().RedPocketType, 10);
    EXPECT_EQ(Toast(), Text("withdraw_success"));
    EXPECT_FALSE(View().Requesting());
    // Rebuilt: tier 2 selected again with its next price and one use fewer.
    EXPECT_EQ(View().GetCurSelect(), 2);
    EXPECT_EQ(Card(2).LeftCount->text, "剩余2次");
    EXPECT_EQ(View().NeedAdTxt->text, "20");
    EXPECT_EQ(View().Money->text, "113456");
    const nlohmann::json stored = Stored();
    EXPECT_EQ(stored["Money"], 113456);
    EXPECT_EQ(stored["AdCoin"], 30);
    EXPECT_EQ(stored["WithDrawData"]["WithDrawList"].size(), 2u);
}

TEST_F(WithDrawViewTest, SuccessiveUsesOfATierSendTheirOwnIds) {
    Uses({{1, 1}});
    Open();
    for (const char* price : {"10", "20", "30"}) {
        EXPECT_EQ(View().NeedAdTxt->text, price);
        Tap(*View().GetMoneyBtn);
        AnswerWithdraw(true, 100, 0);
    }
    EXPECT_EQ(WithdrawIds(), (std::vector<std::string>{"201", "202", "203"}));
    EXPECT_FALSE(Card(2).CanClick());
    EXPECT_EQ(Card(2).LeftCount->text, "剩余0次");
    EXPECT_EQ(View().GetCurSelect(), 3);
    EXPECT_EQ(Player().Money, 1000000 - 30000);
}

TEST_F(WithDrawViewTest, ARefusalKeepsTheMoneyButTakesTheServerCoins) {
    Uses({{1, 1}});
    Open();
    Tap(*View().GetMoneyBtn);
    AnswerWithdraw(false, 3, 12);
    EXPECT_EQ(Player().Money, 1000000);
    EXPECT_EQ(Player().AdCoin, 3);
    EXPECT_EQ(Player().TotalADCount, 12);
    EXPECT_EQ(Player().WithDrawData.GetCount(2), std::nullopt);
    EXPECT_TRUE(Player().WithDrawData.WithDrawRecordList.empty());
    EXPECT_EQ(Toast(), Text("withdraw_fail"));
    EXPECT_EQ(Stored()["AdCoin"], 3);
    EXPECT_FALSE(View().Requesting());

    // A failed request changes nothing at all.
    Player().AdCoin = 30;
    Tap(*View().GetMoneyBtn);
    ASSERT_EQ(WithdrawIds().size(), 2u);
    HttpResponse lost;
    lost.result = HttpResponse::Result::ConnectionError;
    lost.error = "Connection refused";
    ASSERT_TRUE(Http().Answer(std::string(kBase) + "withdraw", lost));
    Frame();
    EXPECT_EQ(Player().AdCoin, 30);
    EXPECT_EQ(Player().Money, 1000000);
    EXPECT_EQ(Player().WithDrawData.GetCount(2), std::nullopt);
    EXPECT_EQ(Toast(), Text("withdraw_fail"));
    EXPECT_FALSE(View().Requesting());
}

TEST_F(WithDrawViewTest, OnePressAtATimeAndAGrantCountsAfterTheScreenClosed) {
    Uses({{1, 1}});
    Open();
    Tap(*View().GetMoneyBtn);
    Tap(*View().GetMoneyBtn);
    EXPECT_EQ(WithdrawIds().size(), 1u) << "a second press before the answer sends nothing";

    Ui().CloseUI();
    Frame();
    AnswerWithdraw(true, 0, 0);
    EXPECT_EQ(Player().Money, 990000);
    EXPECT_EQ(Player().WithDrawData.GetCount(2), 1);
    EXPECT_EQ(Stored()["Money"], 990000);
}

TEST_F(WithDrawViewTest, TheButtonChecksTheBindingTheSelectionAndTheRuleFirst) {
    // Not bound: the WeChat login starts, nothing is sent and no tip is shown.
    Player().BindWeChat = false;
    Open();
    const std::string before = Toast();
    Tap(*View().GetMoneyBtn);
    EXPECT_EQ(host->Count("wLogin"), 1);
    EXPECT_TRUE(WithdrawIds().empty());
    EXPECT_EQ(Toast(), before);

    // Bound with too little money: the rule's tip, nothing sent.
    Player().BindWeChat = true;
    Player().Money = 4999;
    Tap(*View().GetMoneyBtn);
    EXPECT_EQ(Toast(), Text("not_sufficient_funds"));
    EXPECT_TRUE(WithdrawIds().empty());
    Player().Money = 5000;
    Tap(*View().GetMoneyBtn);
    EXPECT_EQ(WithdrawIds(), std::vector<std::string>{"101"});
    AnswerWithdraw(true, 98, 1);
    EXPECT_EQ(Player().Money, 0);

    // Every tier used up: nothing selected, and the button asks for a choice.
    Uses({{1, 1}, {2, 3}, {3, 5}});
    Ui().CloseUI();
    Open();
    EXPECT_EQ(View().GetCurSelect(), 0);
    Tap(*View().GetMoneyBtn);
    EXPECT_EQ(Toast(), Text("choose_money"));
    // Ids above 9 are not tiers of this screen.
    View().OnGetMoney(11);
    EXPECT_EQ(WithdrawIds().size(), 1u);
}

TEST_F(WithDrawViewTest, PanelsOpenAndCloseAndTheCloseButtonLeaves) {
    Open();
    WithDrawView& view = View();
    EXPECT_FALSE(view.RecordPanel->ActiveSelf());
    Tap(*view.RecordButton);
    EXPECT_TRUE(view.RecordPanel->ActiveSelf());
    Tap(*view.CloseRecordButton);
    EXPECT_FALSE(view.RecordPanel->ActiveSelf());
    Tap(*view.NoticeButton);
    EXPECT_TRUE(view.NoticePanel->ActiveSelf());
    Tap(*view.CloseNoticeButton);
    EXPECT_FALSE(view.NoticePanel->ActiveSelf());
    // Taps are reported under the screen's name, and a card's under its item name.
    EXPECT_EQ(host->Count("uiEvent(ui_withdraw,NoticeButton)"), 1);
    Tap(*view.Toggles().back()->Button);
    EXPECT_EQ(host->Count("uiEvent(WithDrawToggle,Button)"), 1);
    Tap(*view.CloseButton);
    EXPECT_EQ(Current(), "none");
}

// The screen drawn headless and compared with tests/golden/withdraw.png. Set
// QUOX_UPDATE_GOLDEN=1 to write a new reference (the test then fails on purpose).
TEST_F(WithDrawViewTest, TheScreenMatchesItsReferencePicture) {
    // The shipped tiers, the first one used.
    std::ifstream in(fs::path(QUOX_SOURCE_DIR) / "assets/Config/WithDraw.json");
    const nlohmann::json shipped = nlohmann::json::parse(in);
    EditTable("WithDraw", [&](nlohmann::json& rows) { rows = shipped; });
    ASSERT_EQ(TableManager::GetTable<WithDrawTbl>()->list.size(), 9u);
    Uses({{1, 1}});
    Player().Money = 123456;
    Player().AdCoin = 12;
    Open();
    // The fixture's bare board cells lie above the screens; the picture is of the screen.
    game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    Frame();
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "withdraw");
}

// The saved players of the withdrawal scenarios are enciphered records; each must still
// decipher, with the game's save key, to the readable record beside it.
TEST(WithDrawScenarioData, SavedPlayersDecipherToTheirReadableRecords) {
    Log::SetSink(nullptr);
    MemoryStore memory;
    World world;
    DataManager& manager = world.PersistentRoot().Add<DataManager>(&memory);
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const char* name :
         {"withdraw_open", "withdraw_order", "withdraw_balance", "withdraw_prices"}) {
        SCOPED_TRACE(name);
        const fs::path base = fs::path(QUOX_SOURCE_DIR) / "tests/scenarios/data" / name;
        const std::optional<std::string> text = manager.decrypt(read(base.string() + ".txt"));
        ASSERT_TRUE(text);
        const nlohmann::json readable = nlohmann::json::parse(read(base.string() + ".json"));
        EXPECT_EQ(nlohmann::json::parse(*text), readable);
        EXPECT_TRUE(readable["BindWeChat"]);
    }
    Log::ResetSink();
}

}  // namespace
}  // namespace quox
