/*
 * Answers the battle lane's table lookups through TableManager, turning a missing table into an
 * empty answer so that callers need no check of their own.
 */
#include "battle/BattleRows.h"

#include <algorithm>

#include "tables/EnemyTbl.h"
#include "tables/HeroTbl.h"
#include "tables/LevelTbl.h"
#include "tables/TableManager.h"

namespace quox {

std::shared_ptr<const HeroConfig> HeroRow(int level) {
    return TableManager::GetConfig<HeroTbl, HeroConfig>(level);
}

std::optional<int> TopHeroLevel() {
    auto table = TableManager::GetTable<HeroTbl>();
    if (!table || table->list.empty()) {
        return std::nullopt;
    }
    // Starts from a real row and scans them all, so the rows need not be sorted by level.
    int top = table->list.front().Level;
    for (const HeroConfig& row : table->list) {
        top = std::max(top, row.Level);
    }
    return top;
}

std::shared_ptr<const EnemyConfig> EnemyRow(int type) {
    return TableManager::GetConfig<EnemyTbl, EnemyConfig>(
        [type](const EnemyConfig& row) { return row.type == type; });
}

std::vector<LevelConfig> LevelRows(int id) {
    auto table = TableManager::GetTable<LevelTbl>();
    if (!table) {
        // An empty result makes a level without enemies, and GenerateEnemy then switches its wave
        // timer off.
        return {};
    }
    return table->GetConfigAll([id](const LevelConfig& row) { return row.id == id; });
}

}  // namespace quox
