/*
 * Plays clips by name through a pool of players that is reused before it grows, and keeps two
 * sound switches in memory and in the store. OnCreate reads the switches and the backend's clip
 * names, and LoadHeroVoices can add more; Play finds clips only in that dictionary, so a name must
 * be registered first. Music is recognised by the clip name "main", which the music switch
 * searches the pool for.
 */
#include "ui/AudioManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/IBattleAudio.h"

namespace quox {

AudioManager::AudioManager(IAudio& audio, IKeyValueStore& store)
    : SingletonBehaviour(std::string(TypeName)), _audio(audio), _store(store) {}

void AudioManager::OnCreate() {
    SingletonBehaviour::OnCreate();
    // A key missing from the store reads as 0, so both sounds start switched on.
    _soundIsOn = _store.GetInt(SoundKey).value_or(0);
    _soundEffectIsOn = _store.GetInt(SoundEffectKey).value_or(0);
    for (const std::string& name : _audio.ClipNames()) {
        _dic.emplace(name, name);
    }
}

void AudioManager::Update(float dt) {
    _audio.Advance(dt);
}

void AudioManager::LoadHeroVoices() {
    auto table = std::dynamic_pointer_cast<const HeroTbl>(TableManager::Find("HeroTbl"));
    if (!table) {
        return;
    }
    for (const HeroConfig& hero : table->list) {
        // The dictionary is asked before EnsureClip, so a voice shared by two heroes is made once;
        // a clip that cannot be made stays unregistered.
        if (!hero.AttackVoice.empty() && !_dic.contains(hero.AttackVoice) &&
            _audio.EnsureClip(hero.AttackVoice)) {
            _dic.emplace(hero.AttackVoice, hero.AttackVoice);
        }
    }
}

void AudioManager::PlayAudio(const std::string& audioName, float volume, bool loop) {
    if (_soundIsOn == 1) {
        return;
    }
    Play(audioName, volume, loop);
}

void AudioManager::PlayEffectAudio(const std::string& audioName, float volume, bool loop) {
    if (_soundEffectIsOn == 1) {
        return;
    }
    Play(audioName, volume, loop);
}

void AudioManager::Play(const std::string& audioName, float volume, bool loop) {
    // Takes the first player that is not playing. Adding one may move the vector's elements, so a
    // Player pointer must not be kept across calls.
    Player* player = nullptr;
    for (Player& candidate : _audioSourceList) {
        if (!_audio.IsPlaying(candidate.source)) {
            player = &candidate;
            break;
        }
    }
    if (player == nullptr) {
        player = &_audioSourceList.emplace_back(Player{_audio.AddSource(), std::nullopt});
    }
    auto found = _dic.find(audioName);
    if (found == _dic.end()) {
        Log::Error("audio is not found 404 : " + audioName);
        // Clearing the clip keeps a reused player that last held "main" from being mistaken for
        // the music.
        player->clip.reset();
        _audio.Play(player->source, "", volume, loop);
        return;
    }
    player->clip = found->first;
    _audio.Play(player->source, found->second, volume, loop);
}

AudioManager::Player* AudioManager::FindMain(bool playingOnly) {
    for (Player& player : _audioSourceList) {
        // A stopped player keeps its clip name, so a match alone does not mean the music is heard;
        // playingOnly asks the backend as well.
        if (player.clip && *player.clip == "main" &&
            (!playingOnly || _audio.IsPlaying(player.source))) {
            return &player;
        }
    }
    return nullptr;
}

void AudioManager::StopMain() {
    // A playing music player first, so that a stopped one left earlier in the pool never
    // hides the one that is heard.
    Player* player = FindMain(true);
    if (player == nullptr) {
        player = FindMain(false);
    }
    if (player != nullptr) {
        _audio.Stop(player->source);
    }
}

void AudioManager::ChangeSoundStates(bool isOn) {
    // Must be set before PlayMain, because PlayAudio returns at once while the value is still 1.
    _soundIsOn = isOn ? 0 : 1;
    if (isOn) {
        // Switching on while the music plays (a toggle set on again) must not start a
        // second, overlapping copy.
        if (FindMain(true) == nullptr) {
            PlayMain();
        }
    } else {
        StopMain();
    }
    _store.SetInt(SoundKey, _soundIsOn);
}

void AudioManager::ChangeSoundEffectStates(bool isOn) {
    _soundEffectIsOn = isOn ? 0 : 1;
    // Stored before the battle check, so the choice is kept even when no battle is set.
    _store.SetInt(SoundEffectKey, _soundEffectIsOn);
    if (_battle == nullptr) {
        return;
    }
    if (isOn) {
        _battle->OpenAllHeroAudio();
    } else {
        _battle->CloseAllHeroAudio();
    }
}

std::optional<std::string> AudioManager::PlayerClip(int index) const {
    if (index < 0 || index >= PoolSize()) {
        return std::nullopt;
    }
    return _audioSourceList[index].clip;
}

}  // namespace quox
