#pragma once
// Music and sound effects by clip name through one growing pool of players, and the
// player's two sound switches, kept in the store under "sound" and "soundEffect"
// (0 = on, 1 = off).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/IMusicPlayer.h"
#include "core/SingletonBehaviour.h"
#include "platform/Audio.h"

namespace quox {

class IKeyValueStore;
class IBattleAudio;

class AudioManager : public SingletonBehaviour<AudioManager>, public IMusicPlayer {
public:
    static constexpr const char* TypeName = "AudioManager";
    static constexpr std::string_view SoundKey = "sound";
    static constexpr std::string_view SoundEffectKey = "soundEffect";

    // Plays through audio and keeps the switches in store; both outlive the service.
    AudioManager(IAudio& audio, IKeyValueStore& store);

    // Music: plays clip audioName unless music is off.
    void PlayAudio(const std::string& audioName, float volume, bool loop) override;
    // Sound effect: plays clip audioName unless effects are off.
    void PlayEffectAudio(const std::string& audioName, float volume, bool loop);

    // The named effects (volume 1, once).
    void Click() { PlayEffectAudio("click", 1.0f, false); }
    void Warning() { PlayEffectAudio("warning", 1.0f, false); }
    void Get() { PlayEffectAudio("get", 1.0f, false); }
    void Success() { PlayEffectAudio("success", 1.0f, false); }
    void Fail() { PlayEffectAudio("fail", 1.0f, false); }
    void LevelUp() { PlayEffectAudio("levelup", 1.0f, false); }
    void SkillBefore() { PlayEffectAudio("skill", 1.0f, false); }
    void Buy() { PlayEffectAudio("sunflower", 1.0f, false); }
    void Money() { PlayEffectAudio("money", 1.0f, false); }
    void Sell() { PlayEffectAudio("sell", 1.0f, false); }
    void Merge() { PlayEffectAudio("merge", 1.0f, false); }
    void Alarm() { PlayEffectAudio("alarm", 1.0f, false); }
    void Roulette() { PlayEffectAudio("turntable", 1.0f, false); }
    // The game music "main" (volume 0.9, looping) unless music is off.
    void PlayMain() { PlayAudio("main", 0.9f, true); }
    // The boot music, the same clip as the game music.
    void PlayLogin() { PlayAudio("main", 0.9f, true); }
    // Stops the music: the first player whose clip is "main" and that still plays, else the
    // first whose clip is "main" (players without a clip are passed over).
    void StopLogin() override { StopMain(); }
    void StopMain();

    // The music switch (settings screen): stores it, starts the music (unless it already
    // plays) or stops it.
    void ChangeSoundStates(bool isOn);
    // The effect switch: stores it and turns the heroes' attack sounds up or down; effects
    // already playing go on.
    void ChangeSoundEffectStates(bool isOn);
    // The stored music value: 0 on, 1 off.
    int GetSoundInfo() const { return _soundIsOn; }
    // The stored effect value: 0 on, 1 off.
    int GetSoundEffectInfo() const { return _soundEffectIsOn; }

    // Where the effect switch sends the attack-sound volume (the battle sets itself here).
    void SetBattleAudio(IBattleAudio* battle) { _battle = battle; }
    // Makes and registers a clip for every attack voice of the hero table (once the tables
    // are loaded); names already known are kept.
    void LoadHeroVoices();
    // True when a clip of that name is known.
    bool HasClip(std::string_view name) const { return _dic.contains(std::string(name)); }
    // Number of players in the pool.
    int PoolSize() const { return static_cast<int>(_audioSourceList.size()); }
    // The clip last set on player index of the pool (none before its first use or after an
    // unknown clip).
    std::optional<std::string> PlayerClip(int index) const;

protected:
    // Registers the service, reads both switches and learns the backend's clips.
    void OnCreate() override;
    // Lets a clock-less backend end finished clips.
    void Update(float dt) override;

private:
    struct Player {
        AudioSourceId source;
        std::optional<std::string> clip;
    };
    void Play(const std::string& audioName, float volume, bool loop);
    Player* FindMain(bool playingOnly);

    IAudio& _audio;
    IKeyValueStore& _store;
    IBattleAudio* _battle = nullptr;
    std::unordered_map<std::string, std::string> _dic;  // clip name -> backend clip
    std::vector<Player> _audioSourceList;
    int _soundIsOn = 0;
    int _soundEffectIsOn = 0;
};

}  // namespace quox
