#pragma once
// Switches between the boot scene "start" and the game scene "main". Its object survives
// scene switches, like every service object of the boot scene.

#include <string>

#include "core/SingletonBehaviour.h"

namespace quox {

class IMusicPlayer;

class SceneLoader : public SingletonBehaviour<SceneLoader> {
public:
    static constexpr const char* TypeName = "SceneLoader";
    static inline const std::string MAIN = "main";
    static inline const std::string START = "start";

    // Replaces the current scene by "main", stops the boot music and loops the music
    // "main" at volume 0.9.
    void Load();
    // Moves this object back into the current scene (so it no longer survives a switch)
    // and replaces the scene by "start".
    void Reload();
    // The music service used by Load; without one, Load logs that the music was skipped.
    void SetMusicPlayer(IMusicPlayer* music) { _music = music; }

protected:
    // Registers the service, keeps its object across scene switches, targets 60 frames per
    // second and switches multi-touch off.
    void OnCreate() override;

private:
    IMusicPlayer* _music = nullptr;
};

}  // namespace quox
