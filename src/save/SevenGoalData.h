#pragma once
// The seven-day event of a new player: its start day, its goals per (day, type), the claimed
// score and the state of its withdrawal tier.

#include <cstdint>
#include <string>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

// The goal kinds (the type column of the seven-day goal table).
struct SevenGoalType {
    static constexpr int Ad = 1;
    static constexpr int MaxLevel = 2;
    static constexpr int WinPhoneSign = 3;
    static constexpr int Roulette = 4;
    static constexpr int DropRedPocket = 5;
    static constexpr int Sign = 6;
    static constexpr int Compose = 7;
    static constexpr int Enemy = 8;
    static constexpr int Level = 9;
    static constexpr int DH = 10;
};

// One goal: Status 0 in progress, 1 complete and claimable, 2 claimed.
struct SevenGoalItemData {
    int Day = 0;
    int Type = 0;
    int CurrentProgress = 0;
    int MaxProgress = 0;
    int Status = 0;
};
QUOX_SAVE_RECORD(SevenGoalItemData, Day, Type, CurrentProgress, MaxProgress, Status)

// A withdrawal tier of the event: Status 0 not withdrawn, 2 withdrawn.
struct WithDrawInfo {
    int Id = 0;
    int Status = 0;

    WithDrawInfo() = default;
    // Tier id and status.
    WithDrawInfo(int id, int status) : Id(id), Status(status) {}
};
QUOX_SAVE_RECORD(WithDrawInfo, Id, Status)

struct SevenGoalData {
    bool IsEnd = false;
    std::string StartTime;  // "yyyy-MM-dd"
    int LastDay = 0;
    int CurrentProgress = 0;
    std::vector<SevenGoalItemData> Goals;
    std::vector<WithDrawInfo> WithDraws;

    // Starts the event today: day 1, a goal per table row, a tier entry per withdrawal row,
    // and the top-level goals at 1.
    void Init();
    // Aligns the goals with the goal table (targets, statuses, new and removed rows); lv is
    // the highest hero level. Nothing once the event is over or without the table.
    void CheckTask(int lv);
    // The goal of that type and day, or none.
    SevenGoalItemData* GetByDayType(int type, int day);
    // Advances every goal of taskType of today and the days before (MaxLevel goals of every
    // day); nothing once the event is over.
    void AddTaskProgress(int taskType, int progress);
    // CurrentProgress of that goal; 0 when there is none.
    int GetTaskProgress(int taskType, int day);
    // The event day 1–7, or −1 when it is over (which ends it for good).
    int NowDay();
    // Whole seconds from now to the end of the seventh day.
    int64_t CountDownTime() const;
    // The tier entry of that id, or none.
    WithDrawInfo* GetWithDrawInfo(int id);
};
QUOX_SAVE_RECORD(SevenGoalData, IsEnd, StartTime, LastDay, CurrentProgress, Goals, WithDraws)

}  // namespace quox
