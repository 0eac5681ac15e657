/*
 * Decides from the tier rows and the caller's use counts whether a withdrawal may go ahead,
 * keeping no state beyond the borrowed rows. Check finds the row, asks BlockingTier about smaller
 * ids, then tests uses, balance and price in turn, stopping at the first failure. The use count it
 * reads for the tier serves both UsedUp and the choice of entry in the price list.
 */
#include "tables/WithDrawRule.h"

#include <charconv>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace quox {

namespace {

// The text read as a whole int (blanks around it allowed); none otherwise.
std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The parser stops at the first character it cannot use, so ptr must reach end: "12a" and "5
    // 6" give none, as does a number too large for int.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The element of the comma-separated list at index; none past its end.
std::optional<std::string_view> ListElement(std::string_view list, int index) {
    // With "10,20,30" and index 1, the first pass cuts off "10," and the second returns "20";
    // index 3 runs out of commas and gives none.
    for (int at = 0;; ++at) {
        const size_t comma = list.find(',');
        if (at == index)
            return list.substr(0, comma);
        if (comma == std::string_view::npos)
            return std::nullopt;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

const WithDrawConfig* WithDrawRule::Tier(int id) const {
    for (const WithDrawConfig& row : _tiers) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

const WithDrawConfig* WithDrawRule::BlockingTier(int id,
                                                 const std::function<int(int)>& uses) const {
    for (const WithDrawConfig& row : _tiers) {
        if (row.id < id && !UsedUp(row, uses(row.id)))
            return &row;
    }
    return nullptr;
}

WithDrawVerdict WithDrawRule::Check(int id, const WithDrawAsk& ask) const {
    WithDrawVerdict verdict;
    verdict.row = Tier(id);
    // The verdict starts as Closed, so returning it untouched is the refusal.
    if (verdict.row == nullptr || Limit(*verdict.row) == 0)
        return verdict;
    const WithDrawConfig& row = *verdict.row;
    auto refuse = [&verdict](EWithDrawRefusal refusal) {
        verdict.refusal = refusal;
        return verdict;
    };
    if (BlockingTier(id, ask.uses) != nullptr)
        return refuse(EWithDrawRefusal::EarlierTiers);
    verdict.uses = ask.uses(id);
    if (UsedUp(row, verdict.uses))
        return refuse(EWithDrawRefusal::UsedUp);
    // An amount of 0.5 needs a balance of 5000 units; without a known balance this step is passed
    // over.
    if (ask.money && static_cast<double>(*ask.money) < static_cast<double>(row.amount * 10000.0f))
        return refuse(EWithDrawRefusal::Balance);
    const std::optional<int> price = Price(row, verdict.uses);
    if (!price)
        return refuse(EWithDrawRefusal::NoPrice);
    verdict.price = *price;
    // The price is set before this last test, so an AdCoins refusal carries it too; None here is
    // the one way to an allowed verdict.
    return refuse(ask.adCoin >= *price ? EWithDrawRefusal::None : EWithDrawRefusal::AdCoins);
}

int WithDrawRule::Limit(const WithDrawConfig& row) {
    if (row.maxCount == -1)
        return 1;
    return row.maxCount > 0 ? row.maxCount : 0;
}

bool WithDrawRule::UsedUp(const WithDrawConfig& row, int uses) {
    return uses > 0 && uses >= Limit(row);
}

std::optional<int> WithDrawRule::Price(const WithDrawConfig& row, int usesSoFar) {
    const std::optional<std::string_view> text =
        row.maxCount == -1 ? std::optional<std::string_view>(row.costAdCoin)
                           : ListElement(row.costAdCoin, usesSoFar > 0 ? usesSoFar : 0);
    if (!text)
        return std::nullopt;
    const std::optional<int> price = ParseInt(*text);
    if (!price || *price < 0) {
        Log::Error("WithDraw " + std::to_string(row.id) + ": costAdCoin is " +
                   (price ? "negative: " : "not a number: ") + std::string(*text));
        return std::nullopt;
    }
    return price;
}

int WithDrawRule::Ordinal(const WithDrawConfig& row, int usesSoFar) {
    return row.maxCount == -1 ? 1 : usesSoFar + 1;
}

int WithDrawRule::RequestId(const WithDrawConfig& row, int usesSoFar) {
    // Ids of neighbouring tiers stay apart while the ordinal is at most 100: use 100 of tier 3
    // gives 400, and tier 4 begins at 401.
    return row.id * 100 + Ordinal(row, usesSoFar);
}

}  // namespace quox
