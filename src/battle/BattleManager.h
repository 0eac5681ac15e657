#pragma once
// The battle lane's controller. It plays the player's current level: the level table gives
// the level's enemies in numbered waves; one wave starts every 5 seconds and places its
// enemies one every 0.3 seconds from two pools (normal enemies and bosses). The level is won
// when every enemy is dead and no wave is left, and lost as soon as one enemy reaches the
// end of the lane; a victory raises the player's level, a defeat sends it back to the first
// level of its group of five, and 2 seconds later the (new) level starts.
//
// The heroes are the heroes on the merge board: one slot per board cell, same index. The
// controller also answers the heroes' target requests, holds the lane's geometry and plays
// the attack sound through six sound players.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/Enemy.h"
#include "board/IBoardLane.h"
#include "core/SingletonBehaviour.h"
#include "platform/Audio.h"
#include "platform/Routine.h"
#include "tables/LevelTbl.h"
#include "ui/IBattleAudio.h"

namespace quox {

class Hero;
struct GameContext;

class BattleManager : public SingletonBehaviour<BattleManager>,
                      public IBoardLane,
                      public IBattleAudio {
public:
    static constexpr const char* TypeName = "BattleManager";
    // Seconds between two waves.
    static constexpr float WaveInterval = 5.0f;
    // Seconds between two enemies of a wave.
    static constexpr float SpawnInterval = 0.3f;
    // Seconds from the end of a level to the start of the next.
    static constexpr float RestartDelay = 2.0f;
    // Vertical reach of the heroes at the reference height.
    static constexpr float TargetReach = 900.0f;
    // Number of attack sound players.
    static constexpr int AttackAudioCount = 6;
    // Volume of the attack sound players while sound effects are on.
    static constexpr float AttackVolume = 0.3f;

    // A controller on the services of ctx, playing its attack sound through audio
    // (borrowed; none plays no sound).
    explicit BattleManager(const GameContext& ctx, IAudio* audio = nullptr);
    ~BattleManager() override;

    // Template of a normal enemy.
    std::unique_ptr<Enemy> EnemyObj;
    // Template of a boss.
    std::unique_ptr<Enemy> BossObj;
    // Parent of every enemy; an enemy's place among its children is its draw order.
    Node* EnemyContent = nullptr;
    // The hero slots; slot i belongs to board cell i.
    std::vector<Hero*> HeroList;
    // Shown on levels divisible by 5.
    Node* BossComingFx = nullptr;
    // Shown on a defeat.
    Node* GameFailFx = nullptr;
    // Shown on a victory.
    Node* GameSuccessFx = nullptr;
    // Its height is where enemies enter.
    Node* StartPoint = nullptr;
    // Its height is the end of the lane.
    Node* EndPoint = nullptr;
    // Their horizontal positions bound the enemies' entry column.
    Node* LeftPoint = nullptr;
    Node* RightPoint = nullptr;
    // The attack sound clip.
    std::string AttackAudioClip = "attack";

    // Begins level: its rows (levels above 50 reuse ids 11–50 with enemy level level/5 + 1)
    // and its first wave.
    void StartLevel(int level);
    // Slot index shows a hero of level (set up again when one is shown there).
    void GenerateHero(int index, int level) override;
    // Slot index hides its hero.
    void HideHero(int index) override;
    // The hero of slot index goes one level up.
    void LevelUpHero(int index) override;
    // The walking enemy nearest to position among those within the vertical reach of it
    // (normal enemies before bosses on equal distance), or none.
    Enemy* GetTargetEnemy(Vec2 position) const;
    // Wins the level when every enemy is dead and every row was handed to a wave; nothing
    // while the level is already ending.
    void CheckGameVectory();
    // Ends the level with a victory.
    void GameSuccess();
    // Ends the level with a defeat.
    void GameFail();
    // Plays the attack sound on the first idle player; nothing when all six play or sound
    // effects are off.
    void PlayAttackAudio();
    // Attack players to volume 0.3.
    void OpenAllHeroAudio() override;
    // Attack players silent.
    void CloseAllHeroAudio() override;
    // World height of StartPoint.
    float GetStartY() const;
    // World height of EndPoint.
    float GetEndY() const;
    // World x of LeftPoint.
    float GetLeftX() const;
    // World x of RightPoint.
    float GetRightX() const;
    // GetStartY() − GetEndY().
    float GetMoveDis() const { return GetStartY() - GetEndY(); }
    // Smallest enemy size (setting "minScale").
    float MinScale() const { return _minScale; }
    // Largest enemy size (setting "maxScale").
    float MaxScale() const { return _maxScale; }
    // Asks the main screen to redraw its stage caption.
    void SetGameLevelText();

    // The level-table id of a level: its own number up to 49, then ids 11–50 in a cycle.
    static int LevelId(int level);
    // The enemy level of every row of a level from 51 on: level ÷ 5 + 1, at most topHeroLevel
    // (an enemy's health needs the hero row of its level).
    static int CycledEnemyLevel(int level, std::optional<int> topHeroLevel);
    // Every normal enemy made so far, in pool order.
    const std::vector<Enemy*>& Enemies() const { return _enemies; }
    // Every boss made so far, in pool order.
    const std::vector<Enemy*>& Bosses() const { return _bossList; }
    // Rows of the current level not yet handed to a wave.
    const std::vector<LevelConfig>& PendingRows() const { return _levelConfigs; }
    // Number of the current wave.
    int Wave() const { return _wave; }
    // Waves are still being started.
    bool GeneratingEnemies() const { return _generateEnemy; }
    // The end-of-level countdown runs.
    bool CountingDown() const { return _countDown; }
    // Result of the last victory check.
    bool Vectory() const { return _vectory; }
    // Vertical reach of the heroes' targeting.
    float Distance() const { return _distance; }
    // The six attack sound players.
    const std::vector<AudioSourceId>& AttackAudios() const { return _attackAudios; }
    // Spawn routines still placing enemies.
    int RunningSpawns() const;

protected:
    // Pools, sound players and the hooks of the board, the sound switch and the lane bounds.
    void OnCreate() override;
    // Enemy sizes, targeting reach, and the player's level.
    void OnStart() override;
    // The wave timer, then the end-of-level countdown.
    void Update(float dt) override;
    // Removes the hooks it installed.
    void OnDestroy() override;

private:
    void GenerateEnemy();
    Routine SpawnRoutine(std::vector<LevelConfig> rows);
    void SpawnEnemy(const LevelConfig& row);
    void StopSpawns();
    void Install();
    void Uninstall();
    Hero* Slot(int index) const;
    static void SetShown(Node* node, bool shown);

    bool SoundEffectsOn() const;

    const GameContext& _ctx;
    IAudio* _audio;
    std::vector<Enemy*> _enemies;
    std::vector<Enemy*> _bossList;
    float _updateEnemyTime = 0;
    float _updateFailTime = 0;
    bool _countDown = false;
    bool _generateEnemy = false;
    bool _vectory = false;
    int _wave = 0;
    std::vector<LevelConfig> _levelConfigs;
    float _minScale = 1;
    float _maxScale = 1;
    float _distance = 0;
    std::vector<AudioSourceId> _attackAudios;
    float _attackVolume = 1;
    std::vector<RoutineId> _spawns;
    bool _installed = false;
};

}  // namespace quox
