/*
 * Plays levels in a loop: StartLevel loads a level's rows, the wave timer in Update hands them
 * wave by wave to GenerateEnemy, and a routine per wave places the enemies through SpawnEnemy. The
 * pending rows in _levelConfigs shrink as waves start, and a victory needs that list empty.
 * GameSuccess and GameFail both change the saved level and set _countDown, after which Update
 * clears the lane and calls StartLevel again. Enemies stay in their pool after use and are taken
 * again once their state is Reset, so the pools hold plain pointers that must stay valid while the
 * lane runs.
 */
#include "battle/BattleManager.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleRows.h"
#include "battle/BulletPool.h"
#include "battle/Hero.h"
#include "core/MyMath.h"
#include "core/Utils.h"
#include "platform/Log.h"
#include "save/PlayerData.h"
#include "tables/Config.h"
#include "tables/EnemyTbl.h"
#include "ui/AudioManager.h"
#include "ui/GameContext.h"
#include "ui/IBattleMainPage.h"
#include "ui/TipsPage.h"

namespace quox {

BattleManager::BattleManager(const GameContext& ctx, IAudio* audio) : _ctx(ctx), _audio(audio) {}

BattleManager::~BattleManager() {
    Uninstall();
}

void BattleManager::OnCreate() {
    SingletonBehaviour::OnCreate();
    _enemies.clear();
    _bossList.clear();
    _levelConfigs.clear();
    _updateEnemyTime = 0;
    _updateFailTime = 0;
    _countDown = false;
    _generateEnemy = false;
    _vectory = false;
    // Sound players are added only while the list is empty, so a repeated OnCreate does not add
    // six more.
    if (_audio != nullptr && _attackAudios.empty()) {
        for (int i = 0; i < AttackAudioCount; ++i) {
            _attackAudios.push_back(_audio->AddSource());
        }
    }
    Install();
}

// Runs from OnCreate and again from OnStart, so setting the hooks twice must do no harm. A
// controller that is not the current instance leaves the hooks to the one that is.
void BattleManager::Install() {
    if (Instance() != this) {
        return;
    }
    _installed = true;
    if (_ctx.audio != nullptr) {
        _ctx.audio->SetBattleAudio(this);
    }
    // The function captures this and reads the marks when it is called, so it follows marks set
    // later. It must be removed before the controller goes away.
    Utils::SetEnemyXBounds([this] { return std::make_pair(GetLeftX(), GetRightX()); });
}

// Called by both OnDestroy and the destructor. The _installed flag makes the second call do
// nothing, and keeps a controller that never installed from clearing the hooks of another.
void BattleManager::Uninstall() {
    if (!_installed) {
        return;
    }
    _installed = false;
    if (_ctx.audio != nullptr) {
        _ctx.audio->SetBattleAudio(nullptr);
    }
    Utils::SetEnemyXBounds(nullptr);
}

void BattleManager::OnDestroy() {
    Uninstall();
    SingletonBehaviour::OnDestroy();
}

void BattleManager::OnStart() {
    // The audio service may have come up after the lane was made.
    Install();
    // A missing setting ends the start here: no rows are loaded and _generateEnemy stays false, so
    // Update has nothing to do.
    try {
        _minScale = Config::Get<float>("minScale");
        _maxScale = Config::Get<float>("maxScale");
    } catch (const ConfigError& error) {
        Log::Error(std::string("BattleManager: the lane does not start: ") + error.what());
        return;
    }
    // The reach scales with the screen: at a ScreenPro of 1.5 it is 900 × 1.5 = 1350, rounded to a
    // whole number.
    _distance = std::nearbyint(Utils::ScreenPro() * TargetReach);
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        Log::Error("BattleManager: no player record, no level started");
        return;
    }
    StartLevel(player->GameLevel);
}

// Level 50 gives 39 % 40 + 11 = 50, 51 gives 40 % 40 + 11 = 11, 90 gives 50 and 91 is back at 11.
int BattleManager::LevelId(int level) {
    if (level < 50) {
        return level;
    }
    return (level - 11) % 40 + 11;
}

// Level 51 gives 51 / 5 + 1 = 11 in whole numbers; with a top hero level of 10 the result is 10.
// Without a top level there is no cap.
int BattleManager::CycledEnemyLevel(int level, std::optional<int> topHeroLevel) {
    const int enemyLevel = level / 5 + 1;
    return topHeroLevel ? std::min(enemyLevel, *topHeroLevel) : enemyLevel;
}

void BattleManager::StartLevel(int level) {
    _levelConfigs = LevelRows(LevelId(level));
    // From 51 on the table ids repeat, so the level stored in the rows would make the game no
    // harder. The rows are copies, so overwriting them leaves the table as it was.
    if (level >= 51) {
        const int enemyLevel = CycledEnemyLevel(level, TopHeroLevel());
        for (LevelConfig& row : _levelConfigs) {
            row.level = enemyLevel;
        }
    }
    if (level % 5 == 0) {
        SetShown(BossComingFx, true);
    }
    // The first wave starts at once and the timer restarts from zero, so wave 2 follows a full
    // interval later. Waves count from 1, and the table's wave numbers must do the same, or a row
    // stays pending and holds back the victory.
    _wave = 1;
    GenerateEnemy();
    _generateEnemy = true;
    _updateEnemyTime = 0;
}

void BattleManager::Update(float dt) {
    if (_generateEnemy) {
        _updateEnemyTime += dt;
        if (_updateEnemyTime >= WaveInterval) {
            _updateEnemyTime = 0;
            ++_wave;
            GenerateEnemy();
        }
    }
    // The wave timer above does not stop for the countdown, so a wave may still start after a
    // defeat. That is why enemies are recovered and spawns stopped here as well as in GameFail.
    if (_countDown) {
        _updateFailTime += dt;
        if (_updateFailTime >= RestartDelay) {
            for (std::vector<Enemy*>* pool : {&_enemies, &_bossList}) {
                for (Enemy* enemy : *pool) {
                    if (enemy->State() != EnemyState::Reset) {
                        enemy->RecoverState();
                    }
                }
            }
            SetShown(GameFailFx, false);
            SetShown(GameSuccessFx, false);
            SetShown(BossComingFx, false);
            // A wave of the ended level still placing enemies must not carry them into the
            // next level.
            StopSpawns();
            // GameSuccess or GameFail has already changed the record, so this reads the new level.
            // Without a record level 1 is played.
            PlayerData* player = _ctx.Player();
            StartLevel(player != nullptr ? player->GameLevel : 1);
            // Cleared only after the new rows are loaded; until then CheckGameVectory returns at
            // once and cannot count the old level twice.
            _countDown = false;
            _updateFailTime = 0;
        }
    }
}

void BattleManager::GenerateEnemy() {
    // With no rows left the wave timer is switched off. This happens one interval after the last
    // wave was handed out.
    if (_levelConfigs.empty()) {
        _generateEnemy = false;
        return;
    }
    std::vector<LevelConfig> rows;
    // Collects and removes the current wave's rows in one pass, so a row is handed out only once.
    std::erase_if(_levelConfigs, [this, &rows](const LevelConfig& row) {
        if (row.wave == _wave) {
            rows.push_back(row);
            return true;
        }
        return false;
    });
    // A gap in the wave numbers costs its interval: with rows for waves 1 and 3 only, wave 3 still
    // comes 10 seconds after wave 1.
    if (rows.empty()) {
        return;
    }
    // Forgets finished routines so the list does not grow with each wave.
    std::erase_if(_spawns, [this](RoutineId id) { return !IsRoutineRunning(id); });
    const RoutineId id = StartRoutine(SpawnRoutine(std::move(rows)));
    if (id != 0) {
        _spawns.push_back(id);
    }
}

// The rows are taken by value because the routine goes on after GenerateEnemy has returned; a
// reference would then point to a dead vector. Rows with num 3 and 2 place enemies at about 0,
// 0.3, 0.6, 0.9 and 1.2 seconds. A wave of 18 or more is still placing when the next one starts,
// so several routines can run side by side.
Routine BattleManager::SpawnRoutine(std::vector<LevelConfig> rows) {
    for (const LevelConfig& row : rows) {
        for (int i = 0; i < row.num; ++i) {
            SpawnEnemy(row);
            co_await WaitSeconds{SpawnInterval};
        }
    }
}

void BattleManager::SpawnEnemy(const LevelConfig& row) {
    const std::shared_ptr<const EnemyConfig> kind = EnemyRow(row.type);
    // An unknown type places nothing, but the routine still waits its interval for each enemy of
    // the row.
    if (!kind) {
        return;
    }
    const bool boss = kind->isBoss == 1;
    std::vector<Enemy*>& pool = boss ? _bossList : _enemies;
    Enemy* enemy = nullptr;
    // Searches from the newest enemy back for one that is free. ResetState sets up a reused enemy,
    // Init a fresh clone.
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        if ((*it)->State() == EnemyState::Reset) {
            enemy = *it;
            break;
        }
    }
    if (enemy != nullptr) {
        enemy->ResetState(row.type, row.level);
    } else {
        const std::unique_ptr<Enemy>& tmpl = boss ? BossObj : EnemyObj;
        if (!tmpl || EnemyContent == nullptr) {
            Log::Error("BattleManager: no enemy template or enemy container");
            return;
        }
        enemy = &Node::Instantiate(*tmpl, *EnemyContent);
        enemy->Init(row.type, row.level);
        pool.push_back(enemy);
    }
    // Reused and new enemies alike move to the front of the child list, which puts the latest
    // arrival first in the draw order.
    enemy->SetAsFirstSibling();
}

void BattleManager::StopSpawns() {
    for (RoutineId id : _spawns) {
        StopRoutine(id);
    }
    _spawns.clear();
}

int BattleManager::RunningSpawns() const {
    // The list may hold finished routines until the next wave prunes it, so its size alone would
    // count too many.
    return static_cast<int>(std::count_if(_spawns.begin(), _spawns.end(),
                                          [this](RoutineId id) { return IsRoutineRunning(id); }));
}

Enemy* BattleManager::GetTargetEnemy(Vec2 position) const {
    Enemy* best = nullptr;
    float bestDistance = 0;
    for (const std::vector<Enemy*>* pool : {&_enemies, &_bossList}) {
        for (Enemy* enemy : *pool) {
            if (enemy->State() != EnemyState::Move) {
                continue;
            }
            const Vec2 at = enemy->WorldPosition();
            // Only the height difference decides reach; the choice then uses the full distance. An
            // enemy 300 up and 400 aside is 500 away and beats one 600 straight ahead.
            if (std::fabs(position.y - at.y) > _distance) {
                continue;
            }
            const float distance = Vec2::Distance(position, at);
            // The strict comparison keeps the first enemy found on a tie, and the normal pool is
            // searched first.
            if (best == nullptr || distance < bestDistance) {
                best = enemy;
                bestDistance = distance;
            }
        }
    }
    return best;
}

void BattleManager::CheckGameVectory() {
    if (_countDown) {
        return;
    }
    // Assumes a victory until a living enemy or a pending row disproves it, so empty pools count
    // as defeated.
    _vectory = true;
    for (const std::vector<Enemy*>* pool : {&_enemies, &_bossList}) {
        for (const Enemy* enemy : *pool) {
            if (enemy->EnemyCombat().Health() > 0) {
                _vectory = false;
            }
        }
    }
    if (!_levelConfigs.empty()) {
        _vectory = false;
    }
    if (_vectory) {
        GameSuccess();
    }
}

void BattleManager::GameSuccess() {
    SetShown(GameSuccessFx, true);
    if (PlayerData* player = _ctx.Player()) {
        // The addition stops at the largest int instead of wrapping to a negative level.
        player->GameLevel = MyMath::SaturatingAdd(player->GameLevel, 1);
        player->AddBossRedPocket();
        _ctx.SavePlayer();
    }
    SetGameLevelText();
    // Set even without a player record, so the lane still restarts.
    _countDown = true;
}

void BattleManager::GameFail() {
    SetShown(GameFailFx, true);
    _ctx.PlayEffectAudio("lose", 1.0f, false);
    PlayerData* player = _ctx.Player();
    if (player != nullptr && player->GameLevel > 1) {
        // Level 13 loses 12 % 5 = 2 and becomes 11, level 15 loses 4 and also becomes 11, and
        // level 11 stays.
        player->GameLevel -= (player->GameLevel - 1) % 5;
        _ctx.SavePlayer();
        SetGameLevelText();
    }
    _vectory = false;
    for (std::vector<Enemy*>* pool : {&_enemies, &_bossList}) {
        for (Enemy* enemy : *pool) {
            enemy->RecoverState();
        }
    }
    // Bullets hold plain pointers to their targets, so those in flight are stopped together with
    // the enemies.
    if (BulletPool* bullets = BulletPool::Instance()) {
        bullets->StopAllBullet();
    }
    _countDown = true;
    StopSpawns();
    // The tip is left out when another screen is already open.
    if (!_ctx.ShowingUI()) {
        TipsPage::Show(_ctx, {_ctx.GetString("fail_text")});
    }
}

void BattleManager::PlayAttackAudio() {
    if (_audio == nullptr || !SoundEffectsOn()) {
        return;
    }
    // With all players busy the new sound is dropped rather than cutting one off.
    for (AudioSourceId source : _attackAudios) {
        if (!_audio->IsPlaying(source)) {
            _audio->Play(source, AttackAudioClip, _attackVolume, false);
            return;
        }
    }
}

// The volume is both stored for later PlayAttackAudio calls and applied to sounds that are already
// playing. CloseAllHeroAudio does the same with 0.
void BattleManager::OpenAllHeroAudio() {
    _attackVolume = AttackVolume;
    if (_audio != nullptr) {
        for (AudioSourceId source : _attackAudios) {
            _audio->SetVolume(source, _attackVolume);
        }
    }
}

void BattleManager::CloseAllHeroAudio() {
    _attackVolume = 0;
    if (_audio != nullptr) {
        for (AudioSourceId source : _attackAudios) {
            _audio->SetVolume(source, _attackVolume);
        }
    }
}

// A mark that is not set counts as 0, here and in the three getters below.
float BattleManager::GetStartY() const {
    return StartPoint != nullptr ? StartPoint->WorldPosition().y : 0.0f;
}

float BattleManager::GetEndY() const {
    return EndPoint != nullptr ? EndPoint->WorldPosition().y : 0.0f;
}

float BattleManager::GetLeftX() const {
    return LeftPoint != nullptr ? LeftPoint->WorldPosition().x : 0.0f;
}

float BattleManager::GetRightX() const {
    return RightPoint != nullptr ? RightPoint->WorldPosition().x : 0.0f;
}

void BattleManager::SetGameLevelText() {
    if (_ctx.battlePage != nullptr) {
        _ctx.battlePage->SetStageText();
    }
}

// Only the value 1 means off; without an audio service effects count as on.
bool BattleManager::SoundEffectsOn() const {
    return _ctx.audio == nullptr || _ctx.audio->GetSoundEffectInfo() != 1;
}

// Returns none for an index out of range and for an empty entry, and logs both, so the slot calls
// below simply do nothing.
Hero* BattleManager::Slot(int index) const {
    if (index < 0 || index >= static_cast<int>(HeroList.size()) || HeroList[index] == nullptr) {
        Log::Error("BattleManager: no hero slot " + std::to_string(index));
        return nullptr;
    }
    return HeroList[static_cast<size_t>(index)];
}

void BattleManager::GenerateHero(int index, int level) {
    if (Hero* hero = Slot(index)) {
        hero->Init(level, false);
    }
}

void BattleManager::HideHero(int index) {
    if (Hero* hero = Slot(index)) {
        hero->Hide();
    }
}

void BattleManager::LevelUpHero(int index) {
    if (Hero* hero = Slot(index)) {
        hero->LevelUp();
    }
}

void BattleManager::SetShown(Node* node, bool shown) {
    if (node != nullptr) {
        node->SetActive(shown);
    }
}

}  // namespace quox
