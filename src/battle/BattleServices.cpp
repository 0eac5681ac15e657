/*
 * Passes the lane's requests on to the game's managers and tables, and holds no state of its own.
 * The manager singletons are looked up at the moment of the call, so one that appears or goes away
 * later is noticed without any setup. Where a manager is absent, the call gives a fallback value,
 * logs a line or does nothing, so callers need not test for it.
 */
#include "battle/BattleServices.h"

#include <algorithm>

#include "ui/IBattleMainPage.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "tables/EnemyTbl.h"
#include "tables/HeroTbl.h"
#include "tables/LevelTbl.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationManager.h"
#include "ui/UIManager.h"

namespace quox {

PlayerData* BattleServices::Player() {
    DataManager* data = DataManager::Instance();
    // The pointer is borrowed from the data manager, and callers must be ready for none.
    return data != nullptr ? data->PlayerData() : nullptr;
}

void BattleServices::SavePlayer() {
    DataManager::SaveCurrentPlayer();
}

bool BattleServices::ShowingUI() {
    const UIManager* ui = UIManager::Instance();
    // Without a view manager nothing can be open, so the answer is false.
    return ui != nullptr && ui->ShowingUI();
}

void BattleServices::ShowUI(const std::string& name, UIParams parameters) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        Log::Error("ui not exist : " + name);
        return;
    }
    ui->ShowUI(name, std::move(parameters));
}

std::string BattleServices::GetString(std::string_view key) {
    const LocalizationManager* lang = LocalizationManager::Instance();
    return lang != nullptr ? lang->GetString(key) : std::string(key);
}

std::string BattleServices::RoleSprite(std::string_view name) {
    const AtlasManager* atlas = AtlasManager::Instance();
    return atlas != nullptr ? atlas->GetRoleSprite(name) : std::string(name);
}

void BattleServices::PlayEffectAudio(const std::string& name, float volume, bool loop) {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffectAudio(name, volume, loop);
    }
}

bool BattleServices::SoundEffectsOn() {
    const AudioManager* audio = AudioManager::Instance();
    // Only the value 1 switches effects off; a missing audio manager counts as on.
    return audio == nullptr || audio->GetSoundEffectInfo() != 1;
}

// With a main screen the callback is handed over to it. Without one it runs before this call
// returns, so a caller must have its own state ready beforehand.
void BattleServices::GenerateFlyRed(Vec2 start, std::function<void()> onFinished) {
    if (IBattleMainPage* page = IBattleMainPage::Current()) {
        page->GenerateFlyRed(start, std::move(onFinished));
        return;
    }
    Log::Info("FlyRed: no main screen, the red packet lands at once");
    // Calling an empty std::function throws, so a caller may pass none.
    if (onFinished) {
        onFinished();
    }
}

void BattleServices::ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) {
    if (IBattleMainPage* page = IBattleMainPage::Current()) {
        page->ShowJumpMoney(add, type, addMoney);
    }
}

void BattleServices::SetStageText() {
    if (IBattleMainPage* page = IBattleMainPage::Current()) {
        page->SetStageText();
    }
}

std::shared_ptr<const HeroConfig> BattleServices::HeroRow(int level) {
    return TableManager::GetConfig<HeroTbl, HeroConfig>(level);
}

std::optional<int> BattleServices::TopHeroLevel() {
    auto table = TableManager::GetTable<HeroTbl>();
    if (!table || table->list.empty()) {
        return std::nullopt;
    }
    // Seeding with the first row, not 0, keeps the result a level that is really in the table.
    int top = table->list.front().Level;
    for (const HeroConfig& row : table->list) {
        top = std::max(top, row.Level);
    }
    return top;
}

std::shared_ptr<const EnemyConfig> BattleServices::EnemyRow(int type) {
    return TableManager::GetConfig<EnemyTbl, EnemyConfig>(
        [type](const EnemyConfig& row) { return row.type == type; });
}

std::vector<LevelConfig> BattleServices::LevelRows(int id) {
    auto table = TableManager::GetTable<LevelTbl>();
    if (!table) {
        return {};
    }
    // The caller gets its own vector and may change or remove rows in it.
    return table->GetConfigAll([id](const LevelConfig& row) { return row.id == id; });
}

}  // namespace quox
