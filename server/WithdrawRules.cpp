#include "server/WithdrawRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quox::server {

namespace {

int UsesOf(const std::vector<PayoutRow>& granted, EPayoutKind kind, int rowId) {
    int uses = 0;
    for (const PayoutRow& payout : granted) {
        uses += payout.kind == kind && payout.rowId == rowId ? 1 : 0;
    }
    return uses;
}

int LastUseOf(const std::vector<PayoutRow>& granted, EPayoutKind kind, int rowId) {
    int last = 0;
    for (const PayoutRow& payout : granted) {
        if (payout.kind == kind && payout.rowId == rowId && payout.useNumber > last) {
            last = payout.useNumber;
        }
    }
    return last;
}

std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The price of a tier's next use, as the device reads it: the whole text for a one-time tier,
// else the list element at the number of uses so far.
std::optional<int> PriceOf(const WithDrawConfig& row, int usesSoFar) {
    if (row.maxCount == -1) {
        return ParseInt(row.costAdCoin);
    }
    std::string_view list = row.costAdCoin;
    for (int index = 0;; ++index) {
        const size_t comma = list.find(',');
        if (index == usesSoFar) {
            return ParseInt(list.substr(0, comma));
        }
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        list.remove_prefix(comma + 1);
    }
}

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
    double most = 0;
    for (const WithDrawVideoConfig& row : _tables.Videos()) {
        if (row.number <= 0) {
            continue;  // never pays out: its videos fill nothing
        }
        if (row.randomRatioMin <= 0) {
            return std::numeric_limits<int>::max();
        }
        // The table holds floats: 1 / 0.01f is a hair above 100.
        const double perFill = std::ceil(1.0 / static_cast<double>(row.randomRatioMin) - 1e-4) + 1;
        most = std::max(most, perFill * row.number);
    }
    return most >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(most);
}

std::optional<int> WithdrawRules::ParseId(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return ParseInt(text);
}

const char* WithdrawRules::VerdictName(EWithdrawVerdict verdict) {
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
    }
    return "unknown";
}

WithdrawDecision WithdrawRules::Decide(int withdrawId, const PlayerRow& player,
                                       const std::vector<PayoutRow>& granted) const {
    WithdrawDecision decision;
    const int rowId = withdrawId / 100;
    const int use = withdrawId % 100;
    decision.rowId = rowId;
    decision.use = use;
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
    auto refuse = [&decision](EWithdrawVerdict verdict) {
        decision.verdict = verdict;
        return decision;
    };
    if (player.openId.empty()) {
        return refuse(EWithdrawVerdict::NotBound);
    }
    if (row.maxCount == 0) {
        return refuse(EWithdrawVerdict::Closed);
    }
    for (const WithDrawConfig& earlier : _tables.Tiers()) {
        if (earlier.id >= row.id) {
            continue;
        }
        const int uses = UsesOf(granted, EPayoutKind::Tier, earlier.id);
        if (uses == 0) {
            return refuse(EWithdrawVerdict::EarlierTiers);
        }
        if (earlier.maxCount != -1 && uses < earlier.maxCount) {
            return refuse(EWithdrawVerdict::EarlierTiers);
        }
    }
    const int uses = UsesOf(granted, EPayoutKind::Tier, row.id);
    const int limit = row.maxCount == -1 ? 1 : row.maxCount;
    if (uses >= limit) {
        return refuse(EWithdrawVerdict::UsedUp);
    }
    if (use != uses + 1) {
        return refuse(EWithdrawVerdict::WrongUse);
    }
    std::optional<int> price = PriceOf(row, uses);
    if (!price || *price < 0) {
        return refuse(EWithdrawVerdict::BadPrice);
    }
    decision.price = *price;
    if (player.adCoin < *price) {
        return refuse(EWithdrawVerdict::AdCoins);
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
    if (row.randomRatioMax <= 0 || row.randomRatioMin < 0 ||
        row.randomRatioMin > row.randomRatioMax) {
        return refuse(EWithdrawVerdict::Closed);
    }
    if (use > row.number) {
        return refuse(EWithdrawVerdict::UsedUp);
    }
    // The device spends a use on a refused or failed payout too, so uses may be skipped, but
    // never taken twice.
    if (use <= LastUseOf(granted, EPayoutKind::Video, row.id)) {
        return refuse(EWithdrawVerdict::WrongUse);
    }
    // Every video adds at most randomRatioMax to the row and a payout empties it: the use-th
    // payout needs at least use × ⌈1 / randomRatioMax⌉ videos since the start.
    const double perFill = std::ceil(1.0 / static_cast<double>(row.randomRatioMax) - 1e-6);
    if (static_cast<double>(player.withdrawVideos) < perFill * use) {
        return refuse(EWithdrawVerdict::Videos);
    }
    decision.verdict = EWithdrawVerdict::Granted;
    return decision;
}

}  // namespace quox::server
