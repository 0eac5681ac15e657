/*
 * Tests whether a time stamp falls before today and builds the day/hour countdown text, whose
 * pattern comes from a replaceable lookup shared by the whole process.
 */
#include "core/TimeUtils.h"

#include "core/StringFormat.h"
#include "platform/Clock.h"

namespace quox {

namespace {

std::function<std::string(const std::string&)>& TextLookup() {
    static std::function<std::string(const std::string&)> lookup;
    return lookup;
}

}  // namespace

bool TimeUtils::IsDailyFirst(int64_t ticks) {
    return ticks < Clock::Now().Date().Ticks;
}

std::string TimeUtils::GetDayCountDownTime(int second) {
    const std::string key = "qrmb_5";
    const auto& lookup = TextLookup();
    return GetDayCountDownTime(second, lookup ? lookup(key) : key);
}

std::string TimeUtils::GetDayCountDownTime(int second, const std::string& text) {
    int hours = second / 3600;
    int days = 0;
    // 90,000 seconds are 25 hours: 86,400 still give 0 days and 24 hours, while 90,000 give 1 day
    // and 25 % 24 = 1 hour.
    if (second >= 90000) {
        days = second / 86400;
        hours %= 24;
    }
    return Format(text, days, hours);
}

void TimeUtils::SetTextLookup(std::function<std::string(const std::string& key)> lookup) {
    TextLookup() = std::move(lookup);
}

}  // namespace quox
