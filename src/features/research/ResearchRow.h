#pragma once
// What a research row and a shop row share: the row id read from the row's name, its table
// row, its saved entry (one per id, shared by the two tables), the count of the day and
// callbacks that run only while the row lives.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/Utils.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "save/TechonologyData.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"
#include "ui/UIItemBase.h"

namespace quox {

template <class TTable, class TConfig>
class ResearchRow : public UIItemBase {
public:
    int ID = 0;
    std::optional<TConfig> Config;  // none when the table has no row ID
    Text* studyCount = nullptr;     // the day's count, shown on a limited row

    // The row's saved entry (TechonologyData::GetData(ID)); none before the player loaded.
    quox::TechonologyItemData* TechonologyItemData() const {
        PlayerData* player = _ctx.Player();
        return player != nullptr ? &player->TechData.GetData(ID) : nullptr;
    }
    // The row has no daily limit.
    bool IsCanRepeatStudy() const { return !Config || Config->WatchCount <= 0; }
    // The day's uses are spent (never on an unlimited row).
    bool DayUsedUp() const {
        const quox::TechonologyItemData* data = TechonologyItemData();
        return !IsCanRepeatStudy() && data != nullptr &&
               data->TodayCurrentStudyCount >= Config->WatchCount;
    }
    // Shows the uses left today with the row kind's text (only on a limited row).
    void UpdateCanStudyCount() {
        const quox::TechonologyItemData* data = TechonologyItemData();
        const bool limited = !IsCanRepeatStudy() && data != nullptr;
        studyCount->SetActive(limited);
        if (limited) {
            studyCount->text = _ctx.GetStringFormat(
                _countKey, {Config->WatchCount - data->TodayCurrentStudyCount, Config->WatchCount});
        }
    }

protected:
    ResearchRow(GameContext& ctx, std::string name, const char* countKey)
        : UIItemBase(std::move(name)), _ctx(ctx), _countKey(countKey) {}

    // Reads ID from the row's name and Config from the table; a row the table lacks is
    // logged and hidden (false).
    bool ReadConfig() {
        ID = Utils::GetPureNumberByString(Name());
        const auto table = TableManager::GetTable<TTable>();
        const TConfig* row = table ? table->GetConfig(std::to_string(ID)) : nullptr;
        if (row == nullptr) {
            Log::Error("row " + Name() + " has no row in the " + std::string(TTable::AssetName) +
                       " table");
            Config.reset();
            SetActive(false);
            return false;
        }
        Config = *row;
        UpdateCanStudyCount();
        return true;
    }
    // Runs action later only while this row lives.
    std::function<void()> Guarded(std::function<void()> action) const {
        std::weak_ptr<bool> alive = _alive;
        return [alive, action = std::move(action)] {
            if (!alive.expired()) {
                action();
            }
        };
    }

    GameContext& _ctx;

private:
    const char* _countKey;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
