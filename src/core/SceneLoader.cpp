/*
 * Swaps scenes through the node's world, and sets the world-wide frame rate and touch mode when
 * the service is created. The scene change does not depend on a music player: Load requests it
 * before looking for one.
 */
#include "core/SceneLoader.h"

#include "core/IMusicPlayer.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace quox {

void SceneLoader::OnCreate() {
    SingletonBehaviour::OnCreate();
    World* world = GetWorld();
    if (world == nullptr) {
        return;
    }
    world->DontDestroyOnLoad(*this);
    world->targetFrameRate = 60;
    world->multiTouchEnabled = false;
}

void SceneLoader::Load() {
    World* world = GetWorld();
    if (world == nullptr) {
        Log::Error("SceneLoader.Load: not in a world");
        return;
    }
    world->LoadScene(MAIN);
    if (_music == nullptr) {
        Log::Info("SceneLoader: no music player, scene music skipped");
        return;
    }
    _music->StopLogin();
    _music->PlayAudio("main", 0.9f, true);
}

void SceneLoader::Reload() {
    World* world = GetWorld();
    if (world == nullptr) {
        Log::Error("SceneLoader.Reload: not in a world");
        return;
    }
    // Must come before LoadScene, so that this object already belongs to the scene being replaced.
    SetParent(world->SceneRoot());
    world->LoadScene(START);
}

}  // namespace quox
