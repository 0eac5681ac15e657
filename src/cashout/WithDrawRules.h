#pragma once
// The withdrawal rules of the tiers of the WithDraw table as the game uses them: the shared
// rule (tables/WithDrawRule) on the player's record with the refusal tip it shows, the price
// and ordinal of the next use, the request id sent to the server, and what a granted
// withdrawal changes on the device.
//
// Refusal tips, in the order of the rule:
//   a tier that cannot be used, or no row / no readable price: refused without a tip
//   an earlier tier (smaller id) not used up                 "withDraw_tips3"
//   this tier's uses exhausted                                "withdraw_CountNotEnough"
//   balance below amount × 10000 units                        "not_sufficient_funds"
//   fewer ad coins than the price of the next use             "withdraw_adCoinNotEnough"
// The server deducts the ad coins; the device deducts the money once the server granted.

#include <functional>
#include <memory>
#include <string>

#include "tables/WithDrawTbl.h"

namespace quox {

struct GameContext;
struct PlayerData;
struct WithDrawData;

// The outcome of the eligibility rule: allowed, or refused with a tip ("" = silently).
struct WithDrawCheck {
    bool allowed = false;
    std::string tip;
};

class WithDrawRules {
public:
    // The eligibility rule for tier id on the player's record, without showing anything.
    static WithDrawCheck Check(const PlayerData& player, int id);
    // The eligibility rule; a refusal shows its tip through ctx.
    static bool isCanWithDraw(const GameContext& ctx, const PlayerData& player, int id);
    // The first earlier tier of table (smaller id, table order) that is not used up, which
    // blocks tier id; none when no tier blocks it.
    static const WithDrawConfig* GetBlockingTier(const WithDrawTbl& table, const WithDrawData& data,
                                                 int id);
    // The ad-coin price shown for the player's next use of the tier: a used-up tier shows the
    // price of its last use; 0 when the list holds no readable price.
    static int GetCostAdCoin(const WithDrawData& data, const WithDrawConfig& row);
    // The player's uses of each tier so far, by tier id (0 without an entry).
    static std::function<int(int)> Uses(const WithDrawData& data);
    // The 1-based ordinal of the player's next use of the tier.
    static int GetWithDrawTimes(const WithDrawData& data, const WithDrawConfig& row);
    // The request id of the next use: id × 100 + its ordinal (the 2nd use of tier 3 is 302).
    static int GetWithDrawId(const WithDrawData& data, const WithDrawConfig& row);
    // The effects of the granted request requestId for row: the money (amount × 10000
    // units) deducted with its history line, the use counted, the withdrawal record added.
    // False, and nothing changed, when that use has already been counted (a reply that
    // came twice). Not saved here.
    static bool ApplyWithDraw(PlayerData& player, const WithDrawConfig& row, int requestId);
    // The WithDraw table, or none (logged) before the tables are loaded.
    static std::shared_ptr<const WithDrawTbl> Table();
};

}  // namespace quox
