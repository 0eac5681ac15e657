/*
 * Brings the game up in one pass: the window opens first, and if that fails the run ends with exit
 * code 1 before anything else is built; otherwise the options are filled, moved into the game, and
 * the window loop runs on that game's world.
 */
#include "app/desktop/MainSceneLaunch.h"

#include <memory>
#include <utility>

#include "app/desktop/DesktopHost.h"
#include "core/Game.h"
#include "online/HostConfig.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "ui/AudioManager.h"
#include "ui/MainScene.h"

namespace quox {

int MainSceneLaunch::Run(const SdlAppOptions& options) {
    SdlApp app(options);
    if (!app.Open()) {
        return 1;
    }
    GameOptions game;
    auto host = std::make_unique<DesktopHost>(HostConfig::Load().value_or(HostConfig{}));
    // This reference still reaches the host after its ownership moves into the options and then
    // the game; Attach has to wait for the world, which exists only once the game does.
    DesktopHost& desktop = *host;
    desktop.SetQuitHandler([&app] { app.Quit(); });
    game.host = std::move(host);
    game.store = SqliteStore::Open(DefaultStorePath());
    if (!game.store) {
        Log::Error("no save file could be opened; this run is not saved");
    }
    game.http = MakeCurlHttpClient();
    game.audio = std::make_unique<SdlAudio>();
    // The view manager is made with the game: its screens are registered first.
    MainScene::RegisterScreens();
    Game quox(std::move(game));
    desktop.Attach(quox.GetWorld());
    MainScene::Install(quox);
    quox.EnterMain();
    quox.GetAudioManager().PlayMain();
    return app.Run(quox.GetWorld());
}

}  // namespace quox
