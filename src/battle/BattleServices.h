#pragma once
// What the battle lane takes from the rest of the game, in one place: the player record and
// its save, screens, texts, sprites, sounds, the main screen's fly-in red packet and the
// level, enemy and hero tables. Each call works (with a neutral answer or a logged line)
// when the service behind it is not there, so the lane runs in tests and benchmarks.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "save/EGetMoneyType.h"
#include "ui/UIParams.h"

namespace quox {

struct PlayerData;
struct HeroConfig;
struct EnemyConfig;
struct LevelConfig;

class BattleServices {
public:
    // The data manager's player record, or none before it was loaded.
    static PlayerData* Player();
    // Saves the player record (DataManager.SavePlayerData); logs when there is no manager.
    static void SavePlayer();
    // True while some screen is open (the view manager's history is not empty).
    static bool ShowingUI();
    // Opens a screen by name (UIManager.ShowUI); without a view manager logs
    // "ui not exist : <name>".
    static void ShowUI(const std::string& name, UIParams parameters);
    // The display text of key (the key itself without a text service).
    static std::string GetString(std::string_view key);
    // The role sprite of that name (the name itself without a sprite service).
    static std::string RoleSprite(std::string_view name);
    // Plays a sound effect through the audio service (nothing without one).
    static void PlayEffectAudio(const std::string& name, float volume, bool loop);
    // True unless the player switched sound effects off.
    static bool SoundEffectsOn();
    // The main screen's fly-in red packet from start; without a main screen onFinished runs
    // at once.
    static void GenerateFlyRed(Vec2 start, std::function<void()> onFinished);
    // The main screen's "+N" jump (nothing without a main screen).
    static void ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney);
    // The main screen's stage caption (nothing without a main screen).
    static void SetStageText();
    // The hero-table row whose Level is level, or none (logged).
    static std::shared_ptr<const HeroConfig> HeroRow(int level);
    // The highest Level of the hero table, or none without a table or rows.
    static std::optional<int> TopHeroLevel();
    // The enemy-table row whose type is type, or none (logged).
    static std::shared_ptr<const EnemyConfig> EnemyRow(int type);
    // Copies of the level-table rows with that id, in table order (none without a table).
    static std::vector<LevelConfig> LevelRows(int id);
};

}  // namespace quox
