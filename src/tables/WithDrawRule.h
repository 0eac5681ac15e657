#pragma once
// The withdrawal rule of the tiers of the WithDraw table, the one rule the game and the server
// decide by: how often a tier may be used, the ad-coin price and ordinal of its next use, the
// request id of that use, and whether it may be requested now.
//
// Eligibility of the next use of a tier, the first failing step decides:
//   1. no row with that id, or a tier that cannot be used (maxCount 0)      Closed
//   2. an earlier tier (smaller id, table order) not used up                 EarlierTiers
//   3. this tier's uses all taken                                            UsedUp
//   4. the balance below amount × 10000 units (where the balance is known)   Balance
//   5. no readable price for this use in the price list                      NoPrice
//   6. fewer ad coins than that price                                        AdCoins
// A one-time tier (maxCount -1) has one use and one price, the whole costAdCoin text; a
// limited tier (maxCount N) has N uses and one price per use, comma-separated. Past the end
// of the list there is no price.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tables/WithDrawTbl.h"

namespace quox {

// Why the next use of a tier is refused (None: it is allowed), in the order of the rule.
enum class EWithDrawRefusal {
    None,
    Closed,
    EarlierTiers,
    UsedUp,
    Balance,
    NoPrice,
    AdCoins,
};

// What the rule knows of a player.
struct WithDrawAsk {
    // The uses of a tier so far, by tier id (0 when none).
    std::function<int(int tierId)> uses;
    int adCoin = 0;
    // The money balance in 1/10000 yuan; none where it is not judged (the server's side).
    std::optional<int64_t> money;
};

// The rule's answer on one tier.
struct WithDrawVerdict {
    EWithDrawRefusal refusal = EWithDrawRefusal::Closed;
    const WithDrawConfig* row = nullptr;  // the tier's row, none without one
    int uses = 0;                         // the tier's uses so far
    int price = 0;                        // the price of the next use, once the rule read it

    bool Allowed() const { return refusal == EWithDrawRefusal::None; }
};

class WithDrawRule {
public:
    // The rule over the tiers in table order (borrowed).
    explicit WithDrawRule(const std::vector<WithDrawConfig>& tiers) : _tiers(tiers) {}

    // The first tier with that id, or none.
    const WithDrawConfig* Tier(int id) const;
    // The first earlier tier (smaller id, table order) that is not used up and so blocks
    // tier id; none when no tier blocks it.
    const WithDrawConfig* BlockingTier(int id, const std::function<int(int)>& uses) const;
    // The verdict on the next use of tier id.
    WithDrawVerdict Check(int id, const WithDrawAsk& ask) const;

    // How many uses the tier allows: 1 for a one-time tier, maxCount for a limited one, 0 for
    // one that cannot be used (maxCount 0, or any other negative value).
    static int Limit(const WithDrawConfig& row);
    // The tier has been used as often as it allows (a tier that cannot be used never has).
    static bool UsedUp(const WithDrawConfig& row, int uses);
    // The ad-coin price of the use after usesSoFar uses; none past the end of the price list
    // or when the price there is not a whole number of at least 0 (logged).
    static std::optional<int> Price(const WithDrawConfig& row, int usesSoFar);
    // The 1-based ordinal of the next use: 1 for a one-time tier, else usesSoFar + 1.
    static int Ordinal(const WithDrawConfig& row, int usesSoFar);
    // The request id of the next use: id × 100 + its ordinal (the 2nd use of tier 3 is 302).
    static int RequestId(const WithDrawConfig& row, int usesSoFar);

private:
    const std::vector<WithDrawConfig>& _tiers;
};

}  // namespace quox
