#pragma once
// The daily sign-in of the player record: the seven-day calendar and today's online prizes.
//
// A clock set back never gives a second claim: while today lies before the cycle's first day
// or not after the last signed date, nothing can be signed (the cycle is kept as it is); the
// calendar opens again once the clock is past the last signed date.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "save/SaveJsonWriter.h"

namespace quox {

struct SignData {
    // The days of a cycle.
    static constexpr int CycleDays = 7;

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

    // The first day of the cycle (today when StartTime cannot be read).
    DateTime GetStartTime() const;
    void SetStartTime(DateTime date) { StartTime = date.Date().ToDateString(); }
    // Today's day of the cycle, 1 … 7 (1 on its first day and while the clock stands before it).
    int GetCurDayNum() const;
    // Whole minutes online today.
    int64_t OnlineMinute() const { return static_cast<int64_t>(OnlineTime / 60); }
    // Today's date is in SignTimeList.
    bool Signed() const;
    // Today can be signed: not signed, and the clock is neither before the cycle's first day
    // nor at or before the last signed date.
    bool IsCanSign(DateTime now) const;
    // Records today as signed; false (nothing changed) when today cannot be signed.
    bool Sign(DateTime now);
    // The online prize of row index of the SignOnlineReward table is reached and not claimed
    // today (false without the table or past its end).
    bool IsCanOnline(int index) const;
    // Some online prize of the table can be claimed.
    bool IsCanOnline() const;
    // Records the online prize of that min as claimed today; false when it already was.
    bool ClaimOnline(int min);
};
QUOX_SAVE_RECORD(SignData, StartTime, SignTimeList, OnlineRewardGet, OnlineTime)

}  // namespace quox
