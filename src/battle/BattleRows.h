#pragma once
// The rows of the level, enemy and hero tables the battle lane reads.

#include <memory>
#include <optional>
#include <vector>

namespace quox {

struct EnemyConfig;
struct HeroConfig;
struct LevelConfig;

// The hero-table row whose Level is level, or none (logged).
std::shared_ptr<const HeroConfig> HeroRow(int level);
// The highest Level of the hero table, or none without a table or rows.
std::optional<int> TopHeroLevel();
// The enemy-table row whose type is type, or none (logged).
std::shared_ptr<const EnemyConfig> EnemyRow(int type);
// Copies of the level-table rows with that id, in table order (none without a table).
std::vector<LevelConfig> LevelRows(int id);

}  // namespace quox
