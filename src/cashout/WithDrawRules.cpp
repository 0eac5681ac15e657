/*
 * Applies the shared WithDrawRule to a player's record. Check gathers use counts, ad coins and
 * money into one request and turns the refusal into a tip key; isCanWithDraw shows that tip, and
 * price, ordinal and request id are computed from the same use count. ApplyWithDraw comes last,
 * once a request was granted: it does not repeat Check, and it raises the count on which the next
 * price and id depend.
 */
#include "cashout/WithDrawRules.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "tables/WithDrawRule.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

int UsesOf(const WithDrawData& data, int tierId) {
    return data.GetCount(tierId).value_or(0);
}

}  // namespace

std::shared_ptr<const WithDrawTbl> WithDrawRules::Table() {
    std::shared_ptr<const WithDrawTbl> table = TableManager::GetTable<WithDrawTbl>();
    if (!table)
        Log::Error("WithDrawTbl is not loaded");
    return table;
}

WithDrawCheck WithDrawRules::Check(const PlayerData& player, int id) {
    const std::shared_ptr<const WithDrawTbl> table = Table();
    if (!table)
        return {false, ""};
    WithDrawAsk ask;
    ask.uses = Uses(player.WithDrawData);
    ask.adCoin = player.AdCoin;
    ask.money = player.Money;
    switch (WithDrawRule(table->list).Check(id, ask).refusal) {
        case EWithDrawRefusal::None:
            return {true, ""};
        case EWithDrawRefusal::EarlierTiers:
            return {false, "withDraw_tips3"};
        case EWithDrawRefusal::UsedUp:
            return {false, "withdraw_CountNotEnough"};
        case EWithDrawRefusal::Balance:
            return {false, "not_sufficient_funds"};
        case EWithDrawRefusal::AdCoins:
            return {false, "withdraw_adCoinNotEnough"};
        // These refusals share the empty tip, for which isCanWithDraw skips the toast, so the
        // player sees no message.
        case EWithDrawRefusal::Closed:
        case EWithDrawRefusal::NoPrice:
            break;
    }
    return {false, ""};
}

bool WithDrawRules::isCanWithDraw(const GameContext& ctx, const PlayerData& player, int id) {
    const WithDrawCheck check = Check(player, id);
    if (!check.allowed && !check.tip.empty())
        ctx.Toast(ctx.GetString(check.tip));
    return check.allowed;
}

const WithDrawConfig* WithDrawRules::GetBlockingTier(const WithDrawTbl& table,
                                                     const WithDrawData& data, int id) {
    return WithDrawRule(table.list).BlockingTier(id, Uses(data));
}

std::function<int(int)> WithDrawRules::Uses(const WithDrawData& data) {
    // The returned function holds a reference to data, not a copy, so data must outlive it; later
    // changes to the counts show up in its answers.
    return [&data](int tierId) { return UsesOf(data, tierId); };
}

int WithDrawRules::GetCostAdCoin(const WithDrawData& data, const WithDrawConfig& row) {
    const int uses = UsesOf(data, row.id);
    // A used-up tier keeps showing the price of its last use.
    const int shown = WithDrawRule::UsedUp(row, uses) ? WithDrawRule::Limit(row) - 1 : uses;
    // Uses are counted from zero here: with a limit of 3, one use so far asks for index 1 and
    // three uses for index 2, since index 3 would lie past the last use.
    return WithDrawRule::Price(row, shown).value_or(0);
}

int WithDrawRules::GetWithDrawTimes(const WithDrawData& data, const WithDrawConfig& row) {
    return WithDrawRule::Ordinal(row, UsesOf(data, row.id));
}

int WithDrawRules::GetWithDrawId(const WithDrawData& data, const WithDrawConfig& row) {
    return WithDrawRule::RequestId(row, UsesOf(data, row.id));
}

bool WithDrawRules::ApplyWithDraw(PlayerData& player, const WithDrawConfig& row, int requestId) {
    // The use this reply grants must be the next one: a second reply for the same request
    // (the player pressed twice, or the server repeated a stored answer) changes nothing.
    const int uses = UsesOf(player.WithDrawData, row.id);
    // For tier 3 with one use counted, only 302 passes; after AddWithDraw the count is 2, so a
    // repeated 302 is compared with 303 and refused. The formula must stay in step with
    // GetWithDrawId, or granted replies would be rejected.
    if (requestId != row.id * 100 + uses + 1) {
        Log::Error("withdraw " + std::to_string(requestId) + " is already counted");
        return false;
    }
    player.UseMoney(row.amount, EGetMoneyType::WithDraw);
    player.WithDrawData.AddWithDraw(row.id);
    player.WithDrawData.WithDrawRecordList.emplace_back(Clock::Now().ToString(), -row.amount,
                                                        static_cast<int>(EGetMoneyType::WithDraw));
    return true;
}

}  // namespace quox
