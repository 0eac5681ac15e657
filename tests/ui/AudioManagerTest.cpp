// The audio service: the two stored switches, the shared pool of players, the music
// player "main" and the named shortcuts.

#include "ui/AudioManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Audio.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tables/TableManager.h"
#include "ui/IBattleAudio.h"

namespace quox {
namespace {

using uitest::ShellWorld;

// Runs the audio service inside a small scene against a silent backend and an in-memory store, and
// notes open and close calls in place of a real battle. Each test drives the manager, then reads
// the backend's list of plays, the player pool and the stored switches. The store and the backend
// belong to the fixture, so calling Start again acts as a restart: a new service meets the
// settings the old one saved. Stored switches are inverted: 0 means on and 1 means off.
class RecordingBattle : public IBattleAudio {
public:
    void OpenAllHeroAudio() override { calls.push_back("open"); }
    void CloseAllHeroAudio() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

// A store and an audio backend that outlive each "run" of the game (a world with the service).
class AudioManagerTest : public ::testing::Test {
protected:
    // Can be called again in the middle of a test. It replaces the service and refreshes the
    // manager pointer, so pointers taken from an earlier run must not be kept.
    void Start() {
        // The old world goes first; a plain assignment would build the new one while the old
        // service was still alive.
        shell.reset();
        shell = std::make_unique<ShellWorld>(
            [this](Node& root) { root.Add<AudioManager>(audio, store); });
        manager = AudioManager::Instance();
        ASSERT_NE(manager, nullptr);
        // Drops whatever was played during start-up, so tests count their own plays from zero.
        audio.ClearPlays();
    }
    void SetUp() override { Start(); }
    // Ends the service while the store and backend it was given still exist.
    void TearDown() override { shell.reset(); }

    // Clip names in the order they were played, including sounds that have since finished.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> clips;
        for (const auto& p : audio.Plays()) {
            clips.push_back(p.clip);
        }
        return clips;
    }

    // The store and backend are declared ahead of the world, so they are also destroyed after it.
    MemoryStore store;
    SilentAudio audio;
    std::unique_ptr<ShellWorld> shell;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, FirstStartPlaysBothChannelsWithNothingStored) {
    EXPECT_EQ(manager->GetSoundInfo(), 0);
    EXPECT_EQ(manager->GetSoundEffectInfo(), 0);
    // Reading a switch that was never set yields 0 and does not write the key.
    EXPECT_FALSE(store.HasKey("sound"));
    manager->PlayLogin();
    manager->Click();
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"main", "click"}));
}

TEST_F(AudioManagerTest, ShortcutsPlayTheirClipsAtTheirSettings) {
    const struct {
        std::function<void(AudioManager&)> call;
        std::string clip;
        float volume;
        bool loop;
    } cases[] = {
        {&AudioManager::Click, "click", 1.0f, false},
        {&AudioManager::Warning, "warning", 1.0f, false},
        {&AudioManager::Get, "get", 1.0f, false},
        {&AudioManager::Success, "success", 1.0f, false},
        {&AudioManager::Fail, "fail", 1.0f, false},
        {&AudioManager::LevelUp, "levelup", 1.0f, false},
        {&AudioManager::SkillBefore, "skill", 1.0f, false},
        {&AudioManager::Buy, "sunflower", 1.0f, false},
        {&AudioManager::Money, "money", 1.0f, false},
        {&AudioManager::Sell, "sell", 1.0f, false},
        {&AudioManager::Merge, "merge", 1.0f, false},
        {&AudioManager::Alarm, "alarm", 1.0f, false},
        {&AudioManager::Roulette, "turntable", 1.0f, false},
        {&AudioManager::PlayMain, "main", 0.9f, true},
        {&AudioManager::PlayLogin, "main", 0.9f, true},
    };
    LogCapture log;
    for (const auto& c : cases) {
        // Cleared for each case, so exactly one play must come from this shortcut and entry 0 is
        // that play.
        audio.ClearPlays();
        c.call(*manager);
        ASSERT_EQ(audio.Plays().size(), 1u) << c.clip;
        const auto& played = audio.Plays()[0];
        EXPECT_EQ(played.clip, c.clip);
        EXPECT_FLOAT_EQ(played.volume, c.volume) << c.clip;
        EXPECT_EQ(played.loop, c.loop) << c.clip;
        EXPECT_TRUE(audio.IsPlaying(played.source)) << c.clip;
    }
    EXPECT_FALSE(log.Contains("audio is not found"));
}

TEST_F(AudioManagerTest, EffectsOffSilencesEveryEffectButNotTheMusic) {
    // The first sound of a fresh pool takes player 0, which is why the music is looked up there
    // below.
    manager->PlayMain();
    manager->ChangeSoundEffectStates(false);
    audio.ClearPlays();
    manager->Click();
    manager->Merge();
    manager->Roulette();
    manager->PlayEffectAudio("lose", 1.0f, false);
    EXPECT_TRUE(audio.Plays().empty());
    ASSERT_TRUE(manager->PlayerClip(0).has_value());
    EXPECT_TRUE(audio.IsPlaying(0));
    // PlayAudio does not obey the effect switch, so the music clip is still played.
    manager->PlayAudio("main", 0.9f, true);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"main"}));
}

TEST_F(AudioManagerTest, TheEffectSwitchIsStoredAndSurvivesARestart) {
    manager->ChangeSoundEffectStates(false);
    // Switching off stores 1, and the music key stays untouched.
    EXPECT_EQ(store.GetInt("soundEffect"), 1);
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_EQ(manager->GetSoundEffectInfo(), 1);
    Start();
    EXPECT_EQ(manager->GetSoundEffectInfo(), 1);
    EXPECT_EQ(manager->GetSoundInfo(), 0);
    manager->Click();
    EXPECT_TRUE(audio.Plays().empty());
    manager->ChangeSoundEffectStates(true);
    EXPECT_EQ(store.GetInt("soundEffect"), 0);
    manager->Click();
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"click"}));
}

TEST_F(AudioManagerTest, MusicOffStopsMainAndOnStartsItAgainFromTheStart) {
    manager->PlayMain();
    ASSERT_TRUE(audio.IsPlaying(0));
    manager->ChangeSoundStates(false);
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_EQ(store.GetInt("sound"), 1);
    audio.ClearPlays();
    manager->PlayMain();
    manager->PlayLogin();
    EXPECT_TRUE(audio.Plays().empty());
    manager->Click();  // effects still play
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"click"}));

    Start();  // the switch survives a restart
    EXPECT_EQ(manager->GetSoundInfo(), 1);
    // Turning the music on starts "main" by itself, with no PlayMain call, and the single play
    // below must be that looping clip.
    manager->ChangeSoundStates(true);
    EXPECT_EQ(store.GetInt("sound"), 0);
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_EQ(audio.Plays()[0].clip, "main");
    EXPECT_TRUE(audio.Plays()[0].loop);
}

TEST_F(AudioManagerTest, SwitchingMusicOnWhileItPlaysStartsNoSecondCopy) {
    manager->PlayMain();
    manager->ChangeSoundStates(true);
    // The list was not cleared after PlayMain, so one entry means the switch added no second play.
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"main"}));
    manager->ChangeSoundStates(false);
    // Looks through the whole pool, since a stray copy could be on a player other than 0.
    for (int i = 0; i < manager->PoolSize(); ++i) {
        EXPECT_FALSE(audio.IsPlaying(i));
    }
}

TEST_F(AudioManagerTest, OverlappingSoundsGrowThePoolAndFinishedPlayersAreReused) {
    manager->Merge();
    manager->Click();
    ASSERT_EQ(audio.Plays().size(), 2u);
    // The first sound is still running, so the second needs a player of its own.
    EXPECT_NE(audio.Plays()[0].source, audio.Plays()[1].source);
    EXPECT_EQ(manager->PoolSize(), 2);
    shell->Run(0.1f);  // "click" (0.08 s) is over, "merge" (0.35 s) is not
    manager->Get();
    // Play 2 lands on the player that "click" has left, so the pool stays at two.
    EXPECT_EQ(audio.Plays()[2].source, audio.Plays()[1].source);
    EXPECT_EQ(manager->PoolSize(), 2);
}

TEST_F(AudioManagerTest, StopMainStopsTheMusicPlayerAndPassesOverOthers) {
    LogCapture log;
    manager->StopLogin();  // nothing to stop
    manager->PlayEffectAudio("nope", 1.0f, false);
    EXPECT_TRUE(log.Has("audio is not found 404 : nope"));
    // The failed lookup leaves player 0 with no clip, which makes it free for the next sound.
    EXPECT_FALSE(manager->PlayerClip(0).has_value());
    EXPECT_FALSE(audio.IsPlaying(0));
    manager->Alarm();      // reuses player 0 (silent, so free)
    manager->PlayLogin();  // player 1
    ASSERT_EQ(manager->PlayerClip(1), std::optional<std::string>("main"));
    // The music is found by its clip and not by its position: "main" is on player 1 here, so the
    // alarm on player 0 keeps going.
    manager->StopLogin();
    EXPECT_TRUE(audio.IsPlaying(0));
    EXPECT_FALSE(audio.IsPlaying(1));
}

TEST_F(AudioManagerTest, TheEffectSwitchTurnsTheHeroAttackSoundsUpAndDown) {
    RecordingBattle battle;
    manager->SetBattleAudio(&battle);
    manager->ChangeSoundEffectStates(false);
    manager->ChangeSoundEffectStates(true);
    // Off closes the hero sounds and on opens them, one call for each change.
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"close", "open"}));
}

TEST_F(AudioManagerTest, HeroAttackVoicesBecomeClips) {
    // Level 2 has an empty voice, so the load also meets a row with no clip to add.
    ASSERT_TRUE(TableManager::RefreshTbl(
        "Hero", R"([{"Level":1,"AttackVoice":"hero_shot_1"},{"Level":2,"AttackVoice":""}])"));
    EXPECT_FALSE(manager->HasClip("hero_shot_1"));
    manager->LoadHeroVoices();
    // Emptying the tables after the load shows that the clips no longer depend on them, and keeps
    // the Hero rows out of later tests.
    TableManager::Clear();
    EXPECT_TRUE(manager->HasClip("hero_shot_1"));
    LogCapture log;
    manager->PlayEffectAudio("hero_shot_1", 0.3f, false);
    EXPECT_FALSE(log.Contains("audio is not found"));
    EXPECT_TRUE(audio.IsPlaying(audio.Plays().back().source));
}

}  // namespace
}  // namespace quox
