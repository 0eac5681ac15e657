#pragma once
// Daily-rollover test and the day/hour countdown text.

#include <cstdint>
#include <functional>
#include <string>

namespace quox {

class TimeUtils {
public:
    // True when ticks (a local time stamp) lies before 00:00 of the current local day.
    static bool IsDailyFirst(int64_t ticks);
    // The language text "qrmb_5" formatted with {0} = days and {1} = hours of second; below
    // 90,000 seconds days stay 0 and hours may reach 24.
    static std::string GetDayCountDownTime(int second);
    // The same with the text of "qrmb_5" given (the caller's language service).
    static std::string GetDayCountDownTime(int second, const std::string& text);
    // Installs the language text lookup; nullptr restores the default, which returns the key.
    static void SetTextLookup(std::function<std::string(const std::string& key)> lookup);
};

}  // namespace quox
