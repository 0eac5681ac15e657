#include "save/TechonologyData.h"

#include "tables/TableManager.h"
#include "tables/TechnologyTbl.h"

namespace quox {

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
        if (data.StudyState == static_cast<int>(BookItemState::AlreadyReward))
            data.StudyState = static_cast<int>(BookItemState::WaitStudy);
    }
}

}  // namespace quox
