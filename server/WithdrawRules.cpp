/*
 * Decides whether a withdrawal request is granted, from the tables, the player's row and the
 * payouts already granted. Decide splits the id and passes it to the decider for a tier, a video
 * row or a seven-day tier. Each decider fills in what the request would pay, then runs its checks
 * in order, and the first that fails sets the verdict. Nothing is stored or deducted here. The
 * tier and video paths work out earlier uses from granted, so it must hold the player's whole
 * payout history.
 */
#include "server/WithdrawRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "tables/WithDrawRule.h"

namespace quox::server {

namespace {

// Counts payouts of any status, so one still pending uses up a turn just like a paid one. The kind
// must match because two tables may hold the same row id.
int UsesOf(const std::vector<PayoutRow>& granted, EPayoutKind kind, int rowId) {
    int uses = 0;
    for (const PayoutRow& payout : granted) {
        uses += payout.kind == kind && payout.rowId == rowId ? 1 : 0;
    }
    return uses;
}

// Differs from the count once uses have been skipped: with uses 1 and 4 granted, UsesOf gives 2
// and this gives 4.
int LastUseOf(const std::vector<PayoutRow>& granted, EPayoutKind kind, int rowId) {
    int last = 0;
    for (const PayoutRow& payout : granted) {
        if (payout.kind == kind && payout.rowId == rowId && payout.useNumber > last) {
            last = payout.useNumber;
        }
    }
    return last;
}

// Rounds because a float amount can lie just below its decimal value: 0.29f times 100 is about
// 28.9999992, which truncation would turn into 28 instead of 29.
int64_t Fen(float yuan) {
    return std::llround(static_cast<double>(yuan) * 100.0);
}

// A request placed on a row of the table, not yet decided.
WithdrawDecision Placed(EPayoutKind kind, int rowId, int use, float amount) {
    WithdrawDecision decision;
    decision.kind = kind;
    decision.rowId = rowId;
    decision.use = use;
    decision.amountFen = Fen(amount);
    return decision;
}

}  // namespace

int WithdrawRules::UsableVideos() const {
    // Finds the largest number of videos any row can need for all its payouts, using the smallest
    // ratio, which fills a row slowest. With randomRatioMin 0.01 and number 3, a fill takes 100
    // videos plus one spare, so the row needs 303.
    double most = 0;
    for (const WithDrawVideoConfig& row : _tables.Videos()) {
        if (row.number <= 0) {
            continue;  // never pays out: its videos fill nothing
        }
        // Such a row has no upper limit, and the division below could not be done with 0.
        if (row.randomRatioMin <= 0) {
            return std::numeric_limits<int>::max();
        }
        // The table holds floats: 1 / 0.01f is a hair above 100.
        const double perFill = std::ceil(1.0 / static_cast<double>(row.randomRatioMin) - 1e-4) + 1;
        // The largest row decides, not the sum, because DecideVideo holds the same video total
        // against every row.
        most = std::max(most, perFill * row.number);
    }
    // Limited before the cast, since converting a double outside the int range is undefined.
    // Without a paying row the result is 0.
    return most >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(most);
}

std::optional<int> WithdrawRules::ParseId(std::string_view text) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the conversion below needs
    // no error check. Signs and spaces are refused, and leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

const char* WithdrawRules::VerdictName(EWithdrawVerdict verdict) {
    // Without a default label, compilers can warn about an enumerator that has no case; the return
    // after the switch covers values outside the enum.
    switch (verdict) {
        case EWithdrawVerdict::Granted:
            return "granted";
        case EWithdrawVerdict::UnknownId:
            return "unknown-id";
        case EWithdrawVerdict::NotBound:
            return "not-bound";
        case EWithdrawVerdict::Closed:
            return "closed";
        case EWithdrawVerdict::EarlierTiers:
            return "earlier-tiers";
        case EWithdrawVerdict::UsedUp:
            return "used-up";
        case EWithdrawVerdict::WrongUse:
            return "wrong-use";
        case EWithdrawVerdict::AdCoins:
            return "ad-coins";
        case EWithdrawVerdict::Videos:
            return "videos";
        case EWithdrawVerdict::BadPrice:
            return "bad-price";
        case EWithdrawVerdict::EventOver:
            return "event-over";
        case EWithdrawVerdict::EventEarly:
            return "event-early";
    }
    return "unknown";
}

WithdrawDecision WithdrawRules::Decide(int withdrawId, const PlayerRow& player,
                                       const std::vector<PayoutRow>& granted) const {
    WithdrawDecision decision;
    // For example, 1203 is row 12, use 3. Uses therefore run from 1 to 99, and 1200 names no use
    // and is turned down below.
    const int rowId = withdrawId / 100;
    const int use = withdrawId % 100;
    decision.rowId = rowId;
    decision.use = use;
    // Must come before the row lookups: above the base the remainder is a tier id, not a row and a
    // use. The decision begun here is dropped for a new one.
    if (withdrawId >= SevenGoalWithdrawBase) {
        return DecideSevenGoal(withdrawId - SevenGoalWithdrawBase, player);
    }
    if (withdrawId <= 0 || use == 0) {
        return decision;
    }
    // Tiers first: an id both tables hold is a tier withdrawal (the loader warns about it).
    if (const WithDrawConfig* tier = _tables.Tier(rowId)) {
        return DecideTier(*tier, use, player, granted);
    }
    if (const WithDrawVideoConfig* video = _tables.Video(rowId)) {
        return DecideVideo(*video, use, player, granted);
    }
    return decision;
}

WithdrawDecision WithdrawRules::DecideTier(const WithDrawConfig& row, int use,
                                           const PlayerRow& player,
                                           const std::vector<PayoutRow>& granted) const {
    WithdrawDecision decision = Placed(EPayoutKind::Tier, row.id, use, row.amount);
    // Sets the verdict on the shared decision and returns a copy, so a refusal carries whatever
    // has been filled in so far, such as the amount.
    auto refuse = [&decision](EWithdrawVerdict verdict) {
        decision.verdict = verdict;
        return decision;
    };
    if (player.openId.empty()) {
        return refuse(EWithdrawVerdict::NotBound);
    }
    // The shared tier rule, without the balance (the device's own check); the use the
    // request names must be the next one, which is this side's check, after the tier's uses.
    WithDrawAsk ask;
    ask.uses = [&granted](int tierId) { return UsesOf(granted, EPayoutKind::Tier, tierId); };
    ask.adCoin = player.adCoin;
    const WithDrawVerdict verdict = WithDrawRule(_tables.Tiers()).Check(row.id, ask);
    switch (verdict.refusal) {
        case EWithDrawRefusal::Closed:
            return refuse(EWithdrawVerdict::Closed);
        case EWithDrawRefusal::EarlierTiers:
            return refuse(EWithdrawVerdict::EarlierTiers);
        case EWithDrawRefusal::UsedUp:
            return refuse(EWithdrawVerdict::UsedUp);
        // These wait until the use number has been checked. A repeated request for a use already
        // granted is thus answered with WrongUse, even when the coins left would not cover
        // another.
        case EWithDrawRefusal::Balance:
        case EWithDrawRefusal::NoPrice:
        case EWithDrawRefusal::AdCoins:
        case EWithDrawRefusal::None:
            break;
    }
    if (use != WithDrawRule::Ordinal(row, verdict.uses)) {
        return refuse(EWithdrawVerdict::WrongUse);
    }
    // Set before the last two refusals, so that they report the price as well.
    decision.price = verdict.price;
    if (verdict.refusal == EWithDrawRefusal::NoPrice) {
        return refuse(EWithdrawVerdict::BadPrice);
    }
    if (verdict.refusal == EWithDrawRefusal::AdCoins) {
        return refuse(EWithdrawVerdict::AdCoins);
    }
    decision.verdict = EWithdrawVerdict::Granted;
    return decision;
}

WithdrawDecision WithdrawRules::DecideSevenGoal(int tierId, const PlayerRow& player) const {
    WithdrawDecision decision;
    decision.kind = EPayoutKind::SevenGoal;
    decision.rowId = tierId;
    // The id of a seven-day tier has no use part, so the use is fixed.
    decision.use = 1;
    const SevenGoalWithDrawItemConfig* tier = _tables.SevenGoalTier(tierId);
    if (tier == nullptr) {
        return decision;  // UnknownId
    }
    decision.amountFen = Fen(tier->actualAmount);
    auto refuse = [&decision](EWithdrawVerdict verdict) {
        decision.verdict = verdict;
        return decision;
    };
    if (player.openId.empty()) {
        return refuse(EWithdrawVerdict::NotBound);
    }
    const std::optional<DateTime> created = DateTime::Parse(player.createdAt);
    if (!created) {
        return refuse(EWithdrawVerdict::EventOver);  // no start known: no event to pay
    }
    // The event day as the server counts it; the device may count one more or one less.
    const int day = (Clock::Now().Date() - created->Date()).Days() + 1;
    // Days are counted by date and creation day is day 1: a player created at 23:59 is on day 2 a
    // minute later. The extra day admits a device that is one behind and still on the last event
    // day.
    if (day > SevenGoalTbl::Days + 1) {
        return refuse(EWithdrawVerdict::EventOver);
    }
    // Looks one day ahead for a device that counts one more: on server day 3, the score up to day
    // 4 must reach the tier's maxProgress.
    if (_tables.SevenGoals().ScoreUpToDay(day + 1) < tier->maxProgress) {
        return refuse(EWithdrawVerdict::EventEarly);
    }
    decision.verdict = EWithdrawVerdict::Granted;
    return decision;
}

WithdrawDecision WithdrawRules::DecideVideo(const WithDrawVideoConfig& row, int use,
                                            const PlayerRow& player,
                                            const std::vector<PayoutRow>& granted) const {
    WithdrawDecision decision = Placed(EPayoutKind::Video, row.id, use, row.amount);
    auto refuse = [&decision](EWithdrawVerdict verdict) {
        decision.verdict = verdict;
        return decision;
    };
    if (player.openId.empty()) {
        return refuse(EWithdrawVerdict::NotBound);
    }
    // Also guarantees a positive randomRatioMax for the division below.
    if (row.randomRatioMax <= 0 || row.randomRatioMin < 0 ||
        row.randomRatioMin > row.randomRatioMax) {
        return refuse(EWithdrawVerdict::Closed);
    }
    // A row whose number is 0 or less ends here for every use, since Decide lets no use below 1
    // through.
    if (use > row.number) {
        return refuse(EWithdrawVerdict::UsedUp);
    }
    // Uses may be skipped, but never taken twice.
    if (use <= LastUseOf(granted, EPayoutKind::Video, row.id)) {
        return refuse(EWithdrawVerdict::WrongUse);
    }
    // Every video adds at most randomRatioMax to the row and a payout empties it: the use-th
    // payout needs at least use × ⌈1 / randomRatioMax⌉ videos since the start.
    const double perFill = std::ceil(1.0 / static_cast<double>(row.randomRatioMax) - 1e-6);
    // With randomRatioMax 0.3 a fill takes at least 4 videos, so use 3 needs 12 and is refused at
    // 11. Skipped uses still count: use 4 needs 16 even if 2 and 3 were never taken.
    if (static_cast<double>(player.withdrawVideos) < perFill * use) {
        return refuse(EWithdrawVerdict::Videos);
    }
    decision.verdict = EWithdrawVerdict::Granted;
    return decision;
}

}  // namespace quox::server
