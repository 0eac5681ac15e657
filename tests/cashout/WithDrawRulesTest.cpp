// The withdrawal rules on a small tier table: the eligibility rule with its order of
// refusals and tips, prices, use ordinals and request ids, the effects of a granted
// withdrawal, and the rules of the daily-benefit withdrawal videos.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cashout/WithDrawRules.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "tables/WithDrawNewPlayerTbl.h"
#include "tables/WithDrawTbl.h"
#include "tables/WithDrawVideoTbl.h"

namespace quox {
namespace {

// Tier 1 once for 2 coins, tier 2 three times for 10/20/30, tier 3 five times, tier 4
// closed, tier 5 once more behind the closed tier.
constexpr const char* kTiers = R"([
{"id":1,"amount":0.5,"costAdCoin":"2","maxCount":-1},
{"id":2,"amount":1.0,"costAdCoin":"10,20,30","maxCount":3},
{"id":3,"amount":2.0,"costAdCoin":"5,5,5,5,5","maxCount":5},
{"id":4,"amount":3.0,"costAdCoin":"","maxCount":0},
{"id":5,"amount":0.1,"costAdCoin":"1","maxCount":1}
])";

// The fixture loads the small tier table for each test and keeps its own shared pointer to it, so
// rows returned by Row stay valid for the whole test.
class WithDrawRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        // The rows have to be loaded before the table is fetched. If either step fails, the fatal
        // assertion in SetUp keeps the test body from running without a table.
        ASSERT_TRUE(TableManager::RefreshTbl("WithDraw", kTiers));
        table = TableManager::GetTable<WithDrawTbl>();
        ASSERT_TRUE(table);
    }
    void TearDown() override {
        // The table manager is shared by the whole test program, so the small table is removed
        // again and later tests do not find these tiers.
        TableManager::Clear();
        Log::ResetSink();
    }

    // A player with those uses per tier, that balance and those ad coins.
    static PlayerData With(std::map<int, int> uses, int64_t money, int adCoin) {
        // Tiers missing from the map have no entry in the save and count as unused. The other
        // fields keep the defaults of a new player.
        PlayerData player;
        for (const auto& [id, count] : uses)
            player.WithDrawData.WithDrawList.emplace_back(id, count);
        player.Money = money;
        player.AdCoin = adCoin;
        return player;
    }
    // For ids 1 to 5 only: GetDrawItemById returns null for an id without a row, and the result is
    // dereferenced here. Check is tested with id 42 directly for that reason.
    const WithDrawConfig& Row(int id) { return *table->GetDrawItemById(id); }

    LogCapture log;
    std::shared_ptr<const WithDrawTbl> table;
};

TEST_F(WithDrawRulesTest, EligibilityRefusesInOrderWithItsTip) {
    // One yuan is 10000 units, so this is 100 yuan, far above the dearest tier at 3 yuan. Rows
    // using it cannot fail on the balance and show the other refusals alone.
    constexpr int64_t kRich = 1000000;
    // The tip is the text key shown to the player. An empty one together with allowed being false
    // is a refusal without a message.
    struct Case {
        const char* what;
        std::map<int, int> uses;
        int64_t money;
        int adCoin;
        int id;
        bool allowed;
        const char* tip;
    };
    // Most rows break a single rule, with money and ad coins plentiful otherwise. The last three
    // break several at once and so fix the order: earlier tiers, own uses, balance, ad coins. Both
    // limits are inclusive: 5000 units pay for half a yuan, and 20 ad coins pay for the second use
    // of tier 2, whose list is 10,20,30.
    const std::vector<Case> cases = {
        {"first tier, fresh player", {}, kRich, 99, 1, true, ""},
        {"second tier before the one-time tier", {}, kRich, 99, 2, false, "withDraw_tips3"},
        {"second tier after the one-time tier", {{1, 1}}, kRich, 99, 2, true, ""},
        {"third tier before the second is used up",
         {{1, 1}, {2, 2}},
         kRich,
         99,
         3,
         false,
         "withDraw_tips3"},
        {"third tier once the second is used up", {{1, 1}, {2, 3}}, kRich, 99, 3, true, ""},
        {"one-time tier used", {{1, 1}}, kRich, 99, 1, false, "withdraw_CountNotEnough"},
        {"limited tier used up", {{1, 1}, {2, 3}}, kRich, 99, 2, false, "withdraw_CountNotEnough"},
        {"closed tier is refused silently", {{1, 1}, {2, 3}, {3, 5}}, kRich, 99, 4, false, ""},
        {"a closed tier blocks every tier after it",
         {{1, 1}, {2, 3}, {3, 5}},
         kRich,
         99,
         5,
         false,
         "withDraw_tips3"},
        {"an id without a row is refused silently", {}, kRich, 99, 42, false, ""},
        {"4999 units are below half a yuan", {}, 4999, 99, 1, false, "not_sufficient_funds"},
        {"5000 units are half a yuan", {}, 5000, 99, 1, true, ""},
        {"ad coins below the price of the second use",
         {{1, 1}, {2, 1}},
         kRich,
         19,
         2,
         false,
         "withdraw_adCoinNotEnough"},
        {"ad coins equal to the price of the second use", {{1, 1}, {2, 1}}, kRich, 20, 2, true, ""},
        {"earlier tiers decide before the balance", {}, 0, 0, 2, false, "withDraw_tips3"},
        {"own uses decide before the balance", {{1, 1}}, 0, 0, 1, false, "withdraw_CountNotEnough"},
        {"the balance decides before the ad coins", {}, 0, 0, 1, false, "not_sufficient_funds"},
    };
    for (const Case& c : cases) {
        // The player is const, so asking whether a withdrawal is possible cannot change the save.
        const PlayerData player = With(c.uses, c.money, c.adCoin);
        const WithDrawCheck check = WithDrawRules::Check(player, c.id);
        EXPECT_EQ(check.allowed, c.allowed) << c.what;
        EXPECT_EQ(check.tip, c.tip) << c.what;
    }
}

TEST_F(WithDrawRulesTest, PricesOrdinalsAndRequestIdsFollowTheUses) {
    struct Case {
        int id;
        std::map<int, int> uses;
        int price;
        int times;
        int requestId;
    };
    // The uses so far pick the entry in the price list, and the ordinal is one more than the uses.
    // The request id is the tier times 100 plus the ordinal: one use of tier 2 gives price 20,
    // ordinal 2 and id 202. A one-time tier stays at ordinal 1 and id 101 even when used.
    const std::vector<Case> cases = {
        {2, {}, 10, 1, 201},
        {2, {{2, 1}}, 20, 2, 202},
        {2, {{2, 2}}, 30, 3, 203},
        {1, {}, 2, 1, 101},
        {1, {{1, 1}}, 2, 1, 101},
        {3, {{3, 4}}, 5, 5, 305},
        // A used-up tier keeps showing its last price instead of reading past the list.
        {2, {{2, 3}}, 30, 4, 204},
    };
    for (const Case& c : cases) {
        const PlayerData player = With(c.uses, 0, 0);
        const WithDrawData& data = player.WithDrawData;
        EXPECT_EQ(WithDrawRules::GetCostAdCoin(data, Row(c.id)), c.price) << c.id;
        EXPECT_EQ(WithDrawRules::GetWithDrawTimes(data, Row(c.id)), c.times) << c.id;
        EXPECT_EQ(WithDrawRules::GetWithDrawId(data, Row(c.id)), c.requestId) << c.id;
    }
    EXPECT_EQ(table->GetMaxCountById(2), 3);
    // A missing row counts as zero permitted uses, the same number a closed tier has.
    EXPECT_EQ(table->GetMaxCountById(42), 0);
    EXPECT_EQ(table->GetDrawItemById(42), nullptr);
}

TEST_F(WithDrawRulesTest, AnUnreadablePriceShowsAsZeroAndIsLogged) {
    // With a maximum of -1 the whole price text is one number; otherwise it is a list with one
    // entry per use.
    const WithDrawConfig once{7, 1.0f, "ten", -1};
    const WithDrawConfig listed{8, 1.0f, "10,x", 2};
    const PlayerData fresh = With({}, 0, 0);
    const PlayerData usedOnce = With({{8, 1}}, 0, 0);
    EXPECT_EQ(WithDrawRules::GetCostAdCoin(fresh.WithDrawData, once), 0);
    // One use selects the second entry, x, which cannot be read and gives 0. The fresh player on
    // the next line gets 10 from the same list, so a bad entry spoils only its own use.
    EXPECT_EQ(WithDrawRules::GetCostAdCoin(usedOnce.WithDrawData, listed), 0);
    EXPECT_EQ(WithDrawRules::GetCostAdCoin(fresh.WithDrawData, listed), 10);
    EXPECT_TRUE(log.Contains("costAdCoin is not a number: ten"));
}

TEST_F(WithDrawRulesTest, TheBlockingTierIsTheFirstEarlierOneNotUsedUp) {
    // Tier 1 is used up and tier 2 has one of its three uses, so tier 2 is what holds back tier 3.
    const PlayerData player = With({{1, 1}, {2, 1}}, 0, 0);
    const WithDrawConfig* blocking = WithDrawRules::GetBlockingTier(*table, player.WithDrawData, 3);
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking->id, 2);
    // A tier does not block itself: tier 2 still has uses left, but only tiers before it are
    // looked at, and tier 1 is done.
    EXPECT_EQ(WithDrawRules::GetBlockingTier(*table, player.WithDrawData, 2), nullptr);
}

TEST_F(WithDrawRulesTest, AGrantedWithdrawalDeductsCountsAndRecordsOnce) {
    // A fixed time makes the recorded texts exact. The clock is declared before the scope that
    // uses it, so it is destroyed after it.
    ManualClock clock{DateTime::From(2026, 3, 10, 9, 5, 7)};
    ScopedClock scoped{clock};
    PlayerData player = With({{1, 1}}, 123456, 40);

    ASSERT_TRUE(WithDrawRules::ApplyWithDraw(player, Row(2), 201));
    // One yuan is 10000 units: 123456 - 10000 = 113456.
    EXPECT_EQ(player.Money, 113456);
    EXPECT_EQ(player.AdCoin, 40) << "the server deducts the ad coins";
    EXPECT_EQ(player.WithDrawData.GetCount(2), 1);
    ASSERT_FALSE(player.RedRecordList.empty());
    // The withdrawal is recorded twice, in the red packet list with the date alone and in the
    // withdrawal list with the time as well. Both hold the amount as a negative number and the
    // same type.
    EXPECT_EQ(player.RedRecordList.back().Time, "2026-03-10");
    EXPECT_FLOAT_EQ(player.RedRecordList.back().Rmb, -1.0f);
    EXPECT_EQ(player.RedRecordList.back().RedPocketType, 10);
    ASSERT_EQ(player.WithDrawData.WithDrawRecordList.size(), 1u);
    const RedPocketRecord& record = player.WithDrawData.WithDrawRecordList.back();
    EXPECT_EQ(record.Time, "2026-03-10 09:05:07");
    EXPECT_FLOAT_EQ(record.Rmb, -1.0f);
    EXPECT_EQ(record.RedPocketType, 10);

    // The same grant arriving again changes nothing; the next use does.
    EXPECT_FALSE(WithDrawRules::ApplyWithDraw(player, Row(2), 201));
    // After the first grant the next id for this tier is 202, so 201 can only be a repeat. Neither
    // balance nor uses may move, or a reply delivered twice would charge the player twice.
    EXPECT_EQ(player.Money, 113456);
    EXPECT_EQ(player.WithDrawData.GetCount(2), 1);
    EXPECT_TRUE(WithDrawRules::ApplyWithDraw(player, Row(2), 202));
    EXPECT_EQ(player.Money, 103456);
    EXPECT_EQ(player.WithDrawData.GetCount(2), 2);
    EXPECT_EQ(player.WithDrawData.WithDrawRecordList.size(), 2u);

    // A one-time tier is granted once; half a yuan is 5000 units.
    PlayerData fresh = With({}, 5000, 2);
    EXPECT_TRUE(WithDrawRules::ApplyWithDraw(fresh, Row(1), 101));
    EXPECT_EQ(fresh.Money, 0);
    // The id of a one-time tier remains 101 after its use, so here a new id cannot reveal the
    // repeat; the use already counted has to refuse it.
    EXPECT_FALSE(WithDrawRules::ApplyWithDraw(fresh, Row(1), 101));
    EXPECT_EQ(fresh.WithDrawData.GetCount(1), 1);
}

TEST(WithDrawVideoRules, ProgressClampsOnlyWithoutWithdrawalsLeft) {
    struct Case {
        const char* what;
        WithDrawVideoData data;
        float ratio;
        float progress;
    };
    // The data fields are the row id, the progress, the finished flag and the withdrawals left.
    // Worked through: 0.9 + 0.3 gives 1.2 and stays so with a withdrawal left, but becomes 0.99
    // without one; 0.1 - 0.5 gives -0.4 and becomes 0; a finished row ignores the 0.3.
    const std::vector<Case> cases = {
        {"uses left: not clamped", {2, 0.9f, false, 1}, 0.3f, 1.2f},
        {"no uses left: at most 0.99", {2, 0.9f, false, 0}, 0.3f, 0.99f},
        {"no uses left: at least 0", {2, 0.1f, false, 0}, -0.5f, 0.0f},
        {"finished: unchanged", {2, 0.4f, true, 0}, 0.3f, 0.4f},
    };
    // Each case is copied because AddProgress changes the data and the list is const.
    for (Case c : cases) {
        c.data.AddProgress(c.ratio);
        EXPECT_FLOAT_EQ(c.data.Progress, c.progress) << c.what;
    }

    // A row with number 0 fills to 0.99 and never becomes withdrawable.
    WithDrawVideoData never{3, 0, false, 0};
    // Twenty steps of 0.25 add up to 5, far more than a full bar, so the value is held by the
    // limit and not by too few steps.
    for (int i = 0; i < 20; ++i)
        never.AddProgress(0.25f);
    EXPECT_FLOAT_EQ(never.Progress, 0.99f);
    EXPECT_FALSE(never.CanWithDraw());
}

TEST(WithDrawVideoRules, EachGrantedPayoutUsesOneWithdrawal) {
    const WithDrawVideoConfig config{3, 5.0f, 0.1f, 0.2f, 2};
    WithDrawVideoData data{3, 0.5f, false, 2};
    EXPECT_FALSE(data.CanWithDraw()) << "the bar is not full";
    // This brings the bar to 0.5 + 0.7 = 1.2. A withdrawal is possible now, since the bar is full
    // and two are left.
    data.AddProgress(0.7f);
    ASSERT_TRUE(data.CanWithDraw());
    // The id is the row times 100 plus the ordinal of the payout, which follows from the row's
    // number and the withdrawals left: with 2 of 2 left it is the first, 301, and with 1 left the
    // second, 302.
    EXPECT_EQ(data.GetWithDrawId(config), 301);

    // A payout uses one withdrawal and starts the bar from zero; the 0.2 above a full bar is not
    // carried over.
    data.FinishWithDraw();
    EXPECT_EQ(data.LeaveCount, 1);
    EXPECT_FLOAT_EQ(data.Progress, 0.0f) << "the excess is lost";
    EXPECT_FALSE(data.Finished);
    data.AddProgress(1.0f);
    EXPECT_EQ(data.GetWithDrawId(config), 302);

    // Using the last withdrawal also sets the finished flag, after which AddProgress no longer
    // changes the row.
    data.FinishWithDraw();
    EXPECT_EQ(data.LeaveCount, 0);
    EXPECT_TRUE(data.Finished);
    EXPECT_FALSE(data.CanWithDraw());
}

TEST(WithDrawVideoRules, RandomResultsStayWithinTheRowBounds) {
    Random::Seed(5);
    // The third and fourth values are the bounds of a draw here, 0.15 and 0.25. In the new-player
    // row below they are the fourth and fifth, 0.2 and 0.35.
    const WithDrawVideoConfig video{1, 0.3f, 0.15f, 0.25f, 1};
    const WithDrawNewPlayerConfig newPlayer{1, 1, 0.3f, 0.2f, 0.35f, 0};
    // The start values lie outside the range on the opposite sides, so the first draw already
    // replaces both.
    float low = 1, high = 0;
    for (int i = 0; i < 2000; ++i) {
        const float v = video.RandomResult();
        const float n = newPlayer.RandomResult();
        // Fatal checks end the test at the first draw out of bounds instead of reporting up to
        // 2000 of them.
        ASSERT_GE(v, 0.15f);
        ASSERT_LE(v, 0.25f);
        ASSERT_GE(n, 0.2f);
        ASSERT_LE(n, 0.35f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Staying within the bounds would also hold for a constant, so the smallest and largest draws
    // must come within 0.01 of either end.
    EXPECT_LT(low, 0.16f) << "the draws spread over the whole range";
    EXPECT_GT(high, 0.24f);
    // Equal bounds leave a single possible result, which must come out as it is.
    const WithDrawVideoConfig fixed{1, 0.3f, 0.5f, 0.5f, 1};
    EXPECT_FLOAT_EQ(fixed.RandomResult(), 0.5f);
    // The generator is shared by the whole program, so the fixed sequence is ended here and does
    // not carry on into other tests.
    Random::Unseed();
}

}  // namespace
}  // namespace quox
