#pragma once
// Small stateless helpers shared by the features: date arithmetic on local time, random
// draws, number and money texts, name cutting and delayed calls. Random draws go through
// quox::Random and the current time through quox::Clock, so a seed and a manual clock make
// them repeatable.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Routine.h"

namespace quox {

class Node;
class World;

class Utils {
public:
    // (a − b) in days, fractional.
    static double DateDiffDay(DateTime a, DateTime b);
    // (a − b) in whole seconds, truncated towards zero.
    static int64_t DateDiffSecond(DateTime a, DateTime b);
    // Milliseconds from the Unix epoch (as local wall time) to the local time t.
    static int64_t GetTimeStamp(DateTime t);
    // Seconds from 1970-01-01 00:00 to the current local wall time, no time-zone shift.
    static double GetNowGreenwichTotalSeconds();
    // Writes totalSecondCount seconds with a time-span format ("h\:m\:s") and puts the units
    // 小时/分钟/秒 after the pieces between ':'; IgnoreZero drops pieces that read "0".
    // Logs "second need >=1" and returns "" for a count below 1.
    static std::string GetShortTimeFormat(int totalSecondCount, std::string_view format,
                                          bool IgnoreZero);

    // Percent chance: a uniform integer in 0–99 is below prob.
    static bool RandomResult(int prob);
    // Chance 0..1: a uniform float in [0, 1] is at most prob.
    static bool RandomResult(float prob);
    // A double would be ambiguous between the two; pass an int percent or a float chance.
    static bool RandomResult(double prob) = delete;
    // Uniform integer in from–to, both included (the bounds may come in either order).
    static int RandomRange(int from, int to);
    // Uniform float between the battle lane's left and right x bounds.
    static float RandomEnemyX();
    // Installs where RandomEnemyX reads the lane's (left, right) world x bounds; the battle
    // controller sets it. Without one, RandomEnemyX logs an error and returns 0.
    static void SetEnemyXBounds(std::function<std::pair<float, float>()> bounds);
    // Screen height / 1280 (exactly 1 at a height of 1280).
    static float ScreenPro();
    // Installs where ScreenPro reads the screen height (e.g. the world's screen size);
    // nullptr restores the reference height 1280.
    static void SetScreenHeightSource(std::function<float()> height);
    // Makes ScreenPro read the height of world's screen (the world must outlive the use).
    static void UseWorldScreen(const World& world);

    // Abbreviated number: 1500 → "1.5K", 999 → "999", suffixes K M B T P G.
    static std::string GetString(float value);
    // Yuan text cut (not rounded) to whole cents: 0.129 → "0.12", −0.129 → "-0.12".
    static std::string Rmb(float rmb);
    // The digits 0-9 of str read as an int; 0 when they do not make one.
    static int GetPureNumberByString(std::string_view str);
    // The first 7 characters of a name longer than 7, else the name.
    static std::string SubNickName(std::string_view nickName);
    // The enumeration value with that number.
    template <class T>
    static T GetEnumByInt(int val) {
        return static_cast<T>(val);
    }

    // A routine that waits seconds of game time and then calls action if set; run it on the
    // node that owns the wait (it stops when that node is destroyed).
    static Routine DelayInvoke(std::function<void()> action, float seconds);
    // Starts DelayInvoke(action, seconds) on node.
    static RoutineId DelayInvoke(Node& node, std::function<void()> action, float seconds);
};

}  // namespace quox
