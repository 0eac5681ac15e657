#pragma once
// The music calls the scene switch makes; the audio service implements them.

#include <string>

namespace quox {

class IMusicPlayer {
public:
    virtual ~IMusicPlayer() = default;
    // Stops the boot scene's music.
    virtual void StopLogin() = 0;
    // Plays the music clip name at volume (0..1), looping or once.
    virtual void PlayAudio(const std::string& name, float volume, bool loop) = 0;
};

}  // namespace quox
