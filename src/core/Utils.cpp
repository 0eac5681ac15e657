/*
 * Does date arithmetic, random draws, text building and delayed calls. The only state kept here is
 * two replaceable callbacks, one for the enemy x bounds and one for the screen height, plus the
 * local epoch, which is worked out once. The callbacks are asked again on each query, so a newly
 * installed source or a changed screen size counts from the next call.
 */
#include "core/Utils.h"

#include <cmath>
#include <ctime>

#include "core/MyMath.h"
#include "core/StringFormat.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace quox {

namespace {

// Empty until a setter installs a source. As a function-local static it is built on the first
// call, so its use does not depend on the initialisation order of other files.
std::function<std::pair<float, float>()>& EnemyXBounds() {
    static std::function<std::pair<float, float>()> bounds;
    return bounds;
}

std::function<float()>& ScreenHeight() {
    static std::function<float()> height;
    return height;
}

// The Unix epoch as local wall time (the epoch shifted by the local zone's offset then).
DateTime LocalEpoch() {
    // Worked out on the first call and then kept, so a later change of the process's time zone
    // does not move it.
    static const DateTime epoch = [] {
        std::time_t zero = 0;
        std::tm local{};
        if (localtime_r(&zero, &local) == nullptr) {
            return DateTime::From(1970, 1, 1);
        }
        // Offsets east of UTC put the local epoch on 1970-01-01; west of it, on 1969-12-31.
        return DateTime::From(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec);
    }();
    return epoch;
}

// Length of a UTF-8 sequence from its lead byte (1 for stray bytes).
size_t Utf8Length(unsigned char lead) {
    // Tested from the longest sequence down, because a lead byte of 0xF0 would also pass the two
    // lower thresholds.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

}  // namespace

double Utils::DateDiffDay(DateTime a, DateTime b) {
    return (a - b).TotalDays();
}

int64_t Utils::DateDiffSecond(DateTime a, DateTime b) {
    // Integer division truncates towards zero in both directions; moments too far apart for
    // a long stop at its range instead of wrapping round.
    return MyMath::SaturatingSub(a.Ticks, b.Ticks) / TimeSpan::TicksPerSecond;
}

int64_t Utils::GetTimeStamp(DateTime t) {
    // Both moments are local wall time, so the zone's offset cancels out when t has the same
    // offset as the zone had at the epoch.
    return (t - LocalEpoch()).Ticks / TimeSpan::TicksPerMillisecond;
}

double Utils::GetNowGreenwichTotalSeconds() {
    return (Clock::Now() - DateTime::From(1970, 1, 1)).TotalSeconds();
}

std::string Utils::GetShortTimeFormat(int totalSecondCount, std::string_view format,
                                      bool IgnoreZero) {
    if (totalSecondCount < 1) {
        Log::Error("second need >=1");
        return "";
    }
    const TimeSpan span{static_cast<int64_t>(totalSecondCount) * TimeSpan::TicksPerSecond};
    const std::optional<std::string> text = FormatTimeSpan(span, format);
    if (!text) {
        Log::Error("GetShortTimeFormat: bad time format " + std::string(format));
        return "";
    }
    static constexpr const char* Units[] = {"小时", "分钟", "秒"};
    std::string result;
    size_t piece = 0;
    size_t start = 0;
    while (true) {
        const size_t colon = text->find(':', start);
        // After the last colon, npos - start is at least as long as the rest, so substr takes
        // everything that remains.
        const std::string part = text->substr(start, colon - start);
        // Only a piece that reads exactly "0" is dropped; the "00" of an hh or mm format stays.
        if (!(IgnoreZero && part == "0")) {
            result += part;
            if (piece < std::size(Units)) {
                result += Units[piece];
            }
        }
        // Counts dropped pieces too, so the units keep their places: 90 seconds with "h\:m\:s"
        // read "0:1:30" and become "1分钟30秒" with IgnoreZero.
        ++piece;
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return result;
}

bool Utils::RandomResult(int prob) {
    return Random::Range(0, 99) < prob;
}

bool Utils::RandomResult(float prob) {
    return Random::Value01() <= prob;
}

int Utils::RandomRange(int from, int to) {
    if (from > to) {
        std::swap(from, to);
    }
    return Random::Range(from, to);
}

float Utils::RandomEnemyX() {
    const auto& bounds = EnemyXBounds();
    if (!bounds) {
        Log::Error("RandomEnemyX: the battle lane bounds are not set");
        return 0;
    }
    const auto [left, right] = bounds();
    return left + (right - left) * Random::Value01();
}

void Utils::SetEnemyXBounds(std::function<std::pair<float, float>()> bounds) {
    EnemyXBounds() = std::move(bounds);
}

float Utils::ScreenPro() {
    const auto& height = ScreenHeight();
    return (height ? height() : 1280.0f) / 1280.0f;
}

void Utils::SetScreenHeightSource(std::function<float()> height) {
    ScreenHeight() = std::move(height);
}

void Utils::UseWorldScreen(const World& world) {
    SetScreenHeightSource([&world] { return world.ScreenSize().y; });
}

std::string Utils::GetString(float value) {
    struct Range {
        float from;
        float to;  // 0 = no upper end
        float unit;
        const char* suffix;
    };
    static constexpr Range Ranges[] = {
        {1e3f, 1e6f, 1e3f, "K"},    {1e6f, 1e9f, 1e6f, "M"},    {1e9f, 1e12f, 1e9f, "B"},
        {1e12f, 1e15f, 1e12f, "T"}, {1e15f, 1e18f, 1e15f, "P"}, {1e18f, 0, 1e18f, "G"},
    };
    std::string text = FloatToText(value);
    for (const Range& range : Ranges) {
        // The ranges include their lower end and exclude the upper one, so at most one matches.
        // Values below 1000, negative ones among them, keep their plain text; 2000 gives 2000 /
        // 1000 = 2 and reads "2.0K".
        if (value >= range.from && (range.to == 0 || value < range.to)) {
            const float scaled = value / range.unit;
            text = Format("{0}{1}", Format("{0:0.0}", scaled), range.suffix);
            break;
        }
    }
    return text;
}

std::string Utils::Rmb(float rmb) {
    // The product is rounded to float before the cut: 0.29f * 100 becomes 29, where a double
    // product would stay just below it and lose a cent. Cutting the absolute value makes negative
    // amounts go towards zero as well.
    const double cents = std::floor(static_cast<double>(std::fabs(rmb) * 100.0f));
    const double y = cents / 100;
    return rmb >= 0 ? Format("{0:0.00}", y) : Format("-{0:0.00}", y);
}

int Utils::GetPureNumberByString(std::string_view str) {
    int64_t value = 0;
    bool any = false;
    for (const char c : str) {
        if (c < '0' || c > '9') {
            continue;
        }
        any = true;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // Other characters are skipped, a minus sign included: "a-12b3" gives 123.
        if (value > 2147483647) {
            return 0;  // does not fit an int
        }
    }
    return any ? static_cast<int>(value) : 0;
}

std::string Utils::SubNickName(std::string_view nickName) {
    // Names are counted in UTF-16 units; a character outside the basic plane takes two.
    constexpr size_t MaxUnits = 7;
    size_t units = 0;
    size_t bytes = 0;
    while (bytes < nickName.size()) {
        const size_t length = Utf8Length(static_cast<unsigned char>(nickName[bytes]));
        const size_t charUnits = length == 4 ? 2 : 1;
        // Tested before the character is added, so the cut falls between characters. After six
        // one-unit characters a four-byte one would make 6 + 2 = 8 units, so only the six are
        // kept.
        if (units + charUnits > MaxUnits) {
            return std::string(nickName.substr(0, bytes));
        }
        units += charUnits;
        bytes += length;
    }
    return std::string(nickName);
}

// action is taken by value and so lives in the coroutine's own frame, where it outlasts the wait
// even when the caller's function object is gone.
Routine Utils::DelayInvoke(std::function<void()> action, float seconds) {
    co_await WaitSeconds{seconds};
    if (action) {
        action();
    }
}

RoutineId Utils::DelayInvoke(Node& node, std::function<void()> action, float seconds) {
    return node.StartRoutine(DelayInvoke(std::move(action), seconds));
}

}  // namespace quox
