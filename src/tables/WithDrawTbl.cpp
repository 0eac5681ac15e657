#include "tables/WithDrawTbl.h"

#include <charconv>
#include <vector>

#include "platform/Log.h"

namespace quox {

namespace {

// The text read as a whole int (blanks around it allowed); none otherwise.
std::optional<int> ParsePrice(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

int PriceOrZero(std::string_view text, int id) {
    if (std::optional<int> price = ParsePrice(text))
        return *price;
    Log::Error("WithDraw " + std::to_string(id) +
               ": costAdCoin is not a number: " + std::string(text));
    return 0;
}

}  // namespace

int WithDrawConfig::GetCostAdCoin(std::optional<int> uses) const {
    if (maxCount == -1)
        return PriceOrZero(costAdCoin, id);
    const std::vector<std::string_view> prices = SplitCommas(costAdCoin);
    size_t index = uses && *uses > 0 ? static_cast<size_t>(*uses) : 0;
    // The list holds one price per allowed use; past its end (a used-up tier) the last
    // price stands, so that a display of such a tier never reads beyond the list.
    if (index >= prices.size())
        index = prices.size() - 1;
    return PriceOrZero(prices[index], id);
}

int WithDrawConfig::GetWithDrawTimes(std::optional<int> uses) const {
    if (maxCount == -1 || !uses)
        return 1;
    return *uses + 1;
}

const WithDrawConfig* WithDrawTbl::GetDrawItemById(int id) const {
    for (const WithDrawConfig& record : list) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

int WithDrawTbl::GetMaxCountById(int id) const {
    const WithDrawConfig* row = GetDrawItemById(id);
    return row != nullptr ? row->maxCount : 0;
}

}  // namespace quox
