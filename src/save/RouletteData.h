#pragma once
// Roulette draws of the player record, counted per part of the day.

#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

struct RouletteData {
    int TodayCount = 0;                 // draws used in the current period
    int LastResetHour = 0;              // reset hour of the period TodayCount counts in
    std::vector<int> Hours{0, 12, 18};  // the reset hours
    std::vector<int> AdCountList;       // draw numbers that need a video; filled on first use

    // A fresh record: no draws, counting in the current period.
    RouletteData();
    // The last reset hour that is not after the current local hour.
    int CurrentPeriod() const;
    // In a new period: TodayCount back to 0 and the period stored. True when it reset (the
    // caller saves the record).
    bool CheckReset();
    // Draws left in the current period ("RouletteCount" − TodayCount), after CheckReset.
    int LeaveCount();
    // True when the next draw needs a video: TodayCount + 1 is one of the draw numbers of
    // "RouletteAdCountList" (read into AdCountList on first use).
    bool IsAdRoulette();
};
QUOX_SAVE_RECORD(RouletteData, TodayCount, LastResetHour, Hours, AdCountList)

}  // namespace quox
