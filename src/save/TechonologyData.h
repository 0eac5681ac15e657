#pragma once
// Research and shop rows of the player record: one entry per row id ever shown.
//
// A study waits on the real clock, so it runs on while the game is closed. Its start and its
// end are read on the research clock (StudyNow): the wall clock, but never earlier than the
// latest time the record has seen. A clock set back therefore neither finishes a study
// sooner nor stamps a start that a clock put right again would finish early.

#include <cstdint>
#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

// State of a study row.
enum class BookItemState : int {
    WaitStudy = 0,
    UnderStudy = 1,
    CanReward = 2,
    AlreadyReward = 3,
};

struct TechonologyItemData {
    int Id = 0;
    int StudyState = 0;  // a BookItemState value
    int TodayCurrentStudyCount = 0;
    double LastTotalSeconds = 0;  // study start, seconds of Utils::GetNowGreenwichTotalSeconds

    TechonologyItemData() = default;
    // A fresh entry for a row id.
    explicit TechonologyItemData(int id) : Id(id) {}

    // Whole seconds the countdown shows first for a study of perNeedTime seconds at the
    // research time now: perNeedTime + 1 − (now − LastTotalSeconds), truncated. A start
    // later than now (a tampered save) counts no time, so the value is at most
    // perNeedTime + 1; a study over long ago gives −1 (never less).
    int ResidueSeconds(int perNeedTime, double now) const;
};
QUOX_SAVE_RECORD(TechonologyItemData, Id, StudyState, TodayCurrentStudyCount, LastTotalSeconds)

struct TechonologyData {
    double ResetLastTotalDays = 0;  // kept in the record; nothing reads or writes it
    std::vector<TechonologyItemData> Datas;

    // The entry of row id; a missing one is appended (state WaitStudy) and the player record
    // saved before it is returned. The reference lives until the next entry is appended.
    TechonologyItemData& GetData(int id);
    // First start of a day: rows with a daily limit count from 0 again and a collected
    // study becomes startable; unlimited rows keep their state.
    void newDay();

    // The research clock in seconds of Utils::GetNowGreenwichTotalSeconds: now, or the
    // record's latest save time endTime (local ticks, PlayerData::EndTime) when the clock
    // shows an earlier time.
    static double StudyNow(int64_t endTime);
};
QUOX_SAVE_RECORD(TechonologyData, ResetLastTotalDays, Datas)

}  // namespace quox
