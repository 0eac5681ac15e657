#pragma once
// The daily sign-in of the player record: the seven-day calendar and today's online prizes.

#include <string>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

struct SignData {
    std::string StartTime;                  // first day of the current cycle, "yyyy-MM-dd"
    std::vector<std::string> SignTimeList;  // dates signed in this cycle
    std::vector<int> OnlineRewardGet;       // min values of today's claimed online prizes
    double OnlineTime = 0;                  // seconds online today

    // A cycle starting today, nothing signed or claimed.
    void Init();
    // Starts a new cycle today when seven or more days have passed since StartTime (or it
    // cannot be read).
    void Check();
    // Today's online prizes unclaimed and the online time back to 0.
    void ResetDaily();
    // Adds seconds of online time.
    void UpdateTime(float seconds) { OnlineTime += seconds; }
};
QUOX_SAVE_RECORD(SignData, StartTime, SignTimeList, OnlineRewardGet, OnlineTime)

}  // namespace quox
