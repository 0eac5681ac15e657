/*
 * Counts roulette draws inside a period named by a reset hour and a date, and compares that stored
 * pair with the clock to decide when the count starts over. CheckReset stores the new pair and
 * clears the count; LeaveCount runs it first, while LeftNow works out the same answer without
 * storing anything. IsAdRoulette reads the count as it stands, so a due reset has to be done
 * before it is asked.
 */
#include "save/RouletteData.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "tables/Config.h"

namespace quox {

namespace {

// The comma-separated draw numbers; a part that is no whole number is skipped (logged).
std::vector<int> ParseAdCounts(std::string_view text) {
    // A part must be a number from end to end once its spaces are cut: "4, 7x,10" yields 4 and 10
    // and logs 7x.
    std::vector<int> counts;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec == std::errc() && end == part.data() + part.size() && !part.empty()) {
            counts.push_back(value);
        } else {
            Log::Error("RouletteAdCountList: not a draw number: " + std::string(part));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return counts;
}

}  // namespace

RouletteData::RouletteData() {
    LastResetHour = CurrentPeriod();  // after Hours is built
}

void RouletteData::Start() {
    TodayCount = 0;
    LastResetHour = CurrentPeriod();
    LastResetDate = Clock::Now().ToDateString();
}

int RouletteData::CurrentPeriod() const {
    const int hour = Clock::Now().Hour();
    // The last entry that fits wins, so Hours has to be ascending: with 0, 12, 18 the hour 13
    // gives 12. An hour before the first entry gets the first one.
    int period = Hours.empty() ? 0 : Hours.front();
    for (int h : Hours) {
        if (h <= hour)
            period = h;
    }
    return period;
}

bool RouletteData::ResetDue() const {
    return CurrentPeriod() != LastResetHour || Clock::Now().ToDateString() != LastResetDate;
}

bool RouletteData::CheckReset() {
    if (!ResetDue()) {
        return false;
    }
    const int period = CurrentPeriod();
    const std::string today = Clock::Now().ToDateString();
    TodayCount = 0;
    LastResetHour = period;
    LastResetDate = today;
    return true;
}

int RouletteData::LeaveCount() {
    CheckReset();
    return Config::Get<int>("RouletteCount", 5) - TodayCount;
}

int RouletteData::LeftNow() const {
    return Config::Get<int>("RouletteCount", 5) - (ResetDue() ? 0 : TodayCount);
}

bool RouletteData::IsAdRoulette() {
    if (AdCountList.empty()) {
        AdCountList = ParseAdCounts(Config::Get<std::string>("RouletteAdCountList", "4,7,10"));
    }
    // With three draws used the next is number 4, which the default list contains.
    return std::find(AdCountList.begin(), AdCountList.end(), TodayCount + 1) != AdCountList.end();
}

}  // namespace quox
