#pragma once
// Research and shop rows of the player record: one entry per row id ever shown.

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
};
QUOX_SAVE_RECORD(TechonologyItemData, Id, StudyState, TodayCurrentStudyCount, LastTotalSeconds)

struct TechonologyData {
    double ResetLastTotalDays = 0;
    std::vector<TechonologyItemData> Datas;

    // First start of a day: rows with a daily limit count from 0 again and a collected
    // study becomes startable; unlimited rows keep their state.
    void newDay();
};
QUOX_SAVE_RECORD(TechonologyData, ResetLastTotalDays, Datas)

}  // namespace quox
