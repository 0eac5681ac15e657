/*
 * Keeps one study entry per row id, works out its countdown and rolls entries over at the start of
 * a day. Times are compared on one clock in seconds since 1970: StudyNow supplies the now that
 * ResidueSeconds measures against.
 */
#include "save/TechonologyData.h"

#include <algorithm>
#include <cmath>

#include "core/Utils.h"
#include "platform/DateTime.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "tables/TechnologyTbl.h"

namespace quox {

int TechonologyItemData::ResidueSeconds(int perNeedTime, double now) const {
    const double elapsed = std::max(0.0, now - LastTotalSeconds);
    // For 60 seconds of need, a start just now gives 61, and 10.4 seconds later 50.6, cut to 50.
    const double residue = static_cast<double>(perNeedTime) + 1 - elapsed;
    // Clamped before the cut: a start stamped in year 1 must not overflow the int.
    return static_cast<int>(std::trunc(std::max(residue, -1.0)));
}

TechonologyItemData& TechonologyData::GetData(int id) {
    const auto found =
        std::find_if(Datas.begin(), Datas.end(),
                     [id](const TechonologyItemData& data) { return data.Id == id; });
    if (found != Datas.end())
        return *found;
    Datas.emplace_back(id);
    // Saved at once, so the new entry is in the record before the caller changes it.
    DataManager::SaveCurrentPlayer();
    return Datas.back();
}

void TechonologyData::newDay() {
    auto table = TableManager::GetTable<TechnologyTbl>();
    if (!table)
        return;
    for (TechonologyItemData& data : Datas) {
        const TechnologyConfig* row =
            table->GetConfig([&](const TechnologyConfig& c) { return c.TechID == data.Id; });
        if (!row || row->WatchCount <= 0)
            continue;
        data.TodayCurrentStudyCount = 0;
        // Only a collected study goes back to waiting; one still running or ready to collect
        // carries over into the new day.
        if (data.StudyState == static_cast<int>(BookItemState::AlreadyReward))
            data.StudyState = static_cast<int>(BookItemState::WaitStudy);
    }
}

double TechonologyData::StudyNow(int64_t endTime) {
    // Ticks become seconds since 1970, the unit of the other clock; a save stamped 1970-01-02
    // 00:00 gives 86400.
    const double seen = (DateTime{endTime} - DateTime::From(1970, 1, 1)).TotalSeconds();
    return std::max(Utils::GetNowGreenwichTotalSeconds(), seen);
}

}  // namespace quox
