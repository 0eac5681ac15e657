#pragma once
// Roulette draws of the player record, counted per part of the day.

#include <string>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

struct RouletteData {
    int TodayCount = 0;                 // draws used in the current period
    int LastResetHour = 0;              // reset hour of the period TodayCount counts in
    // The day of that period, "yyyy-MM-dd" (the same hour of another day is another period).
    // Empty when not known (a record saved before the day was kept, which the player record
    // fills from its last save on loading): the next check starts a new period.
    std::string LastResetDate;
    std::vector<int> Hours{0, 12, 18};  // the reset hours
    std::vector<int> AdCountList;       // draw numbers that need a video; filled on first use

    // No draws, counting in the current period of a day not known yet (Start sets today).
    RouletteData();
    // A new player's record: no draws, counting in the current period of today.
    void Start();
    // The last reset hour that is not after the current local hour.
    int CurrentPeriod() const;
    // In a new period (another reset hour, or the same one on another day): TodayCount back
    // to 0 and the period and its day stored. True when it reset (the caller saves the
    // record).
    bool CheckReset();
    // A new period has begun since the last reset.
    bool ResetDue() const;
    // Draws left in the current period ("RouletteCount" − TodayCount), after CheckReset.
    int LeaveCount();
    // The same without changing the record: every draw when a new period is due.
    int LeftNow() const;
    // True when the next draw needs a video: TodayCount + 1 is one of the draw numbers of
    // "RouletteAdCountList" (read into AdCountList on first use).
    bool IsAdRoulette();
};
QUOX_SAVE_RECORD(RouletteData, TodayCount, LastResetHour, LastResetDate, Hours, AdCountList)

}  // namespace quox
