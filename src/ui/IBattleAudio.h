#pragma once
// The battle's hero attack sounds, as the sound-effect switch reaches them.

namespace quox {

class IBattleAudio {
public:
    virtual ~IBattleAudio() = default;
    // Sets every hero attack player to its normal volume (0.3).
    virtual void OpenAllHeroAudio() = 0;
    // Silences every hero attack player.
    virtual void CloseAllHeroAudio() = 0;
};

}  // namespace quox
