// The game and the server decide a tier withdrawal by the same rule: on every row of the
// shipped withdrawal table, every number of uses up to and past the end of its price list,
// earlier tiers used up or one use short, and ad coins just short of the price or covering
// it, the game's check and the server's verdict on the game's request id agree, and so do the
// prices. Past the end of a price list (a list shorter than the tier's uses, a price that is
// not a number) both refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cashout/WithDrawRules.h"
#include "platform/Log.h"
#include "save/PlayerData.h"
#include "server/ServerProcess.h"
#include "server/ServerTables.h"
#include "server/ServerTestSupport.h"
#include "server/WithdrawRules.h"
#include "tables/TableManager.h"
#include "tables/WithDrawRule.h"
#include "tables/WithDrawTbl.h"

namespace quox::server {
namespace {

// The server's verdict that stands for the game's refusal tip ("" = a silent refusal).
std::vector<EWithdrawVerdict> VerdictsOfTip(const std::string& tip) {
    static const std::map<std::string, std::vector<EWithdrawVerdict>> kByTip = {
        {"", {EWithdrawVerdict::Closed, EWithdrawVerdict::UnknownId, EWithdrawVerdict::BadPrice}},
        {"withDraw_tips3", {EWithdrawVerdict::EarlierTiers}},
        {"withdraw_CountNotEnough", {EWithdrawVerdict::UsedUp}},
        {"withdraw_adCoinNotEnough", {EWithdrawVerdict::AdCoins}},
    };
    auto it = kByTip.find(tip);
    return it == kByTip.end() ? std::vector<EWithdrawVerdict>{} : it->second;
}

class WithdrawRuleAgreementTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetSink(nullptr); }
    void TearDown() override {
        TableManager::Clear();
        Log::ResetSink();
    }

    // Loads the withdrawal table text into both the game and the server.
    void Load(const std::string& withDraw, const std::string& withDrawVideo) {
        dir.Write("tables/WithDraw.json", withDraw);
        dir.Write("tables/WithDrawVideo.json", withDrawVideo);
        std::string error;
        tables = ServerTables::Load(dir.File("tables"), server_test::AppKey(), &error);
        ASSERT_TRUE(tables) << error;
        ASSERT_TRUE(TableManager::RefreshTbl("WithDraw", withDraw));
        ASSERT_TRUE(TableManager::GetTable<WithDrawTbl>());
    }

    // One player state on both sides: uses per tier, a bound account, ad coins, a balance
    // that covers every tier (the balance is the device's own check).
    struct State {
        std::map<int, int> uses;
        int adCoin = 0;
    };

    struct Outcome {
        WithDrawCheck game;
        WithdrawDecision server;
        int price = 0;  // the price the game shows
    };

    // The game's check of tier id in state and the server's verdict on the game's request id.
    Outcome Decide(int id, const State& state) const {
        PlayerData player;
        player.Money = 1'000'000'000;
        player.AdCoin = state.adCoin;
        PlayerRow row;
        row.playerId = "p";
        row.openId = "open-p";
        row.adCoin = state.adCoin;
        std::vector<PayoutRow> granted;
        for (const auto& [tier, count] : state.uses) {
            if (count == 0) {
                continue;
            }
            player.WithDrawData.WithDrawList.emplace_back(tier, count);
            for (int use = 1; use <= count; ++use) {
                PayoutRow payout;
                payout.kind = EPayoutKind::Tier;
                payout.rowId = tier;
                payout.useNumber = use;
                payout.withdrawId = tier * 100 + use;
                granted.push_back(payout);
            }
        }
        Outcome outcome;
        outcome.game = WithDrawRules::Check(player, id);
        const WithDrawConfig* tier = TableManager::GetTable<WithDrawTbl>()->GetDrawItemById(id);
        int requestId = id * 100 + 1;
        if (tier != nullptr) {
            requestId = WithDrawRules::GetWithDrawId(player.WithDrawData, *tier);
            outcome.price = WithDrawRules::GetCostAdCoin(player.WithDrawData, *tier);
        }
        outcome.server = WithdrawRules(*tables).Decide(requestId, row, granted);
        return outcome;
    }

    // The game and the server agree on tier id in state.
    void Compare(int id, const State& state, const std::string& what) {
        SCOPED_TRACE(what);
        const Outcome outcome = Decide(id, state);
        const std::string seen = "game tip \"" + outcome.game.tip + "\", server " +
                                 WithdrawRules::VerdictName(outcome.server.verdict);
        EXPECT_EQ(outcome.game.allowed, outcome.server.Granted()) << seen;
        if (outcome.game.allowed) {
            EXPECT_EQ(outcome.server.price, outcome.price);
        } else {
            const std::vector<EWithdrawVerdict> expected = VerdictsOfTip(outcome.game.tip);
            EXPECT_NE(std::find(expected.begin(), expected.end(), outcome.server.verdict),
                      expected.end())
                << seen;
        }
        ++compared;
    }

    // Every row, every number of its own uses up to one past its last, earlier tiers used up
    // or one short, and ad coins short of or covering the price; then ids past the last row.
    void CompareEveryRow() {
        const std::shared_ptr<const WithDrawTbl> table = TableManager::GetTable<WithDrawTbl>();
        int lastId = 0;
        for (const WithDrawConfig& tier : table->list) {
            lastId = std::max(lastId, tier.id);
            State earlierUsed;
            for (const WithDrawConfig& earlier : table->list) {
                if (earlier.id < tier.id) {
                    earlierUsed.uses[earlier.id] = WithDrawRule::Limit(earlier);
                }
            }
            std::vector<State> earlierStates = {earlierUsed};
            for (const auto& [earlierId, limit] : earlierUsed.uses) {
                if (limit > 0) {
                    State shortOne = earlierUsed;
                    shortOne.uses[earlierId] = limit - 1;
                    earlierStates.push_back(shortOne);
                    break;
                }
            }
            for (size_t e = 0; e < earlierStates.size(); ++e) {
                for (int own = 0; own <= WithDrawRule::Limit(tier) + 1; ++own) {
                    State state = earlierStates[e];
                    if (own > 0) {
                        state.uses[tier.id] = own;
                    }
                    const int price = WithDrawRule::Price(tier, own).value_or(0);
                    for (int coins : {std::max(price - 1, 0), price, 100000}) {
                        state.adCoin = coins;
                        Compare(tier.id, state,
                                "tier " + std::to_string(tier.id) + ", " + std::to_string(own) +
                                    " uses, earlier " + (e == 0 ? "used up" : "one short") +
                                    ", " + std::to_string(coins) + " ad coins");
                    }
                }
            }
        }
        Compare(lastId + 1, State{{}, 100000}, "past the last row");
    }

    server_test::TempDir dir;
    std::optional<ServerTables> tables;
    int compared = 0;
};

TEST_F(WithdrawRuleAgreementTest, TheShippedTableIsDecidedAlikeOnEveryRowAndPastItsEnd) {
    const std::string config = std::string(QUOX_SOURCE_DIR) + "/assets/Config/";
    Load(server_test::ReadWholeFile(config + "WithDraw.json"),
         server_test::ReadWholeFile(config + "WithDrawVideo.json"));
    CompareEveryRow();
    EXPECT_GT(compared, 9 * 3);
}

TEST_F(WithdrawRuleAgreementTest, AUseWithoutAPriceIsRefusedOnBothSides) {
    // Tier 2 allows two uses but lists one price; tier 3's second price is not a number;
    // tier 4 is one-time with a negative price.
    Load(R"([
{"id":1,"amount":0.3,"costAdCoin":"2","maxCount":-1},
{"id":2,"amount":1.0,"costAdCoin":"10","maxCount":2},
{"id":3,"amount":1.0,"costAdCoin":"5,x","maxCount":2},
{"id":4,"amount":1.0,"costAdCoin":"-3","maxCount":-1}
])",
         server_test::kWithDrawVideo);
    CompareEveryRow();

    // Each use without a price: both refuse, the game silently, the server for its price.
    struct Case {
        const char* what;
        int id;
        State state;
    };
    const std::vector<Case> cases = {
        {"past the end of the price list", 2, {{{1, 1}, {2, 1}}, 100000}},
        {"a price that is not a number", 3, {{{1, 1}, {2, 2}, {3, 1}}, 100000}},
        {"a negative price", 4, {{{1, 1}, {2, 2}, {3, 2}}, 100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Decide(c.id, c.state);
        EXPECT_FALSE(outcome.game.allowed);
        EXPECT_EQ(outcome.game.tip, "");
        EXPECT_EQ(outcome.server.verdict, EWithdrawVerdict::BadPrice);
        EXPECT_EQ(outcome.price, 0);
    }
    EXPECT_EQ(WithDrawRule::Price(*tables->Tier(2), 1), std::nullopt);
}

}  // namespace
}  // namespace quox::server
