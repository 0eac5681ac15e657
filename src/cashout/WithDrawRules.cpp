#include "cashout/WithDrawRules.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// An earlier tier is used up: a one-time tier once, a limited tier up to its maximum (a
// tier with maxCount 0 never is, so it blocks every tier after it).
bool UsedUp(const WithDrawData& data, const WithDrawConfig& row) {
    const std::optional<int> uses = data.GetCount(row.id);
    if (!uses)
        return false;
    return row.maxCount == -1 || *uses >= row.maxCount;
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
    const WithDrawConfig* row = table ? table->GetDrawItemById(id) : nullptr;
    if (row == nullptr || row->maxCount == 0)
        return {false, ""};
    const WithDrawData& data = player.WithDrawData;
    if (GetBlockingTier(*table, data, id) != nullptr)
        return {false, "withDraw_tips3"};
    const std::optional<int> uses = data.GetCount(id);
    if (uses && *uses >= table->GetMaxCountById(id))
        return {false, "withdraw_CountNotEnough"};
    if (static_cast<double>(player.Money) < static_cast<double>(row->amount * 10000.0f))
        return {false, "not_sufficient_funds"};
    if (player.AdCoin >= GetCostAdCoin(data, *row))
        return {true, ""};
    return {false, "withdraw_adCoinNotEnough"};
}

bool WithDrawRules::isCanWithDraw(const GameContext& ctx, const PlayerData& player, int id) {
    const WithDrawCheck check = Check(player, id);
    if (!check.allowed && !check.tip.empty())
        ctx.Toast(ctx.GetString(check.tip));
    return check.allowed;
}

const WithDrawConfig* WithDrawRules::GetBlockingTier(const WithDrawTbl& table,
                                                     const WithDrawData& data, int id) {
    for (const WithDrawConfig& row : table.list) {
        if (row.id < id && !UsedUp(data, row))
            return &row;
    }
    return nullptr;
}

int WithDrawRules::GetCostAdCoin(const WithDrawData& data, const WithDrawConfig& row) {
    return row.GetCostAdCoin(data.GetCount(row.id));
}

int WithDrawRules::GetWithDrawTimes(const WithDrawData& data, const WithDrawConfig& row) {
    return row.GetWithDrawTimes(data.GetCount(row.id));
}

int WithDrawRules::GetWithDrawId(const WithDrawData& data, const WithDrawConfig& row) {
    return row.id * 100 + GetWithDrawTimes(data, row);
}

bool WithDrawRules::ApplyWithDraw(PlayerData& player, const WithDrawConfig& row, int requestId) {
    // The use this reply grants must be the next one: a second reply for the same request
    // (the player pressed twice, or the server repeated a stored answer) changes nothing.
    const int uses = player.WithDrawData.GetCount(row.id).value_or(0);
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
