#include "app/desktop/DesktopLaunch.h"

#include <memory>
#include <utility>

#include "app/desktop/DesktopHost.h"
#include "app/desktop/DevScreen.h"
#include "app/Game.h"
#include "online/HostConfig.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "save/DataManager.h"
#include "ui/AudioManager.h"

namespace quox {

int DesktopLaunch::Run(const SdlAppOptions& window, const Options& options) {
    SdlApp app(window);
    if (!app.Open()) {
        return 1;
    }
    GameOptions game;
    auto host = std::make_unique<DesktopHost>(HostConfig::Load().value_or(HostConfig{}));
    DesktopHost& desktop = *host;
    desktop.SetQuitHandler([&app] { app.Quit(); });
    game.host = std::move(host);
    game.store = SqliteStore::Open(DefaultStorePath());
    if (!game.store) {
        Log::Error("no save file could be opened; this run is not saved");
    }
    game.http = MakeCurlHttpClient();
    game.audio = std::make_unique<SdlAudio>();
    Game quox(std::move(game));
    if (options.skipBoot) {
        quox.EnterMain();
        quox.GetAudioManager().PlayMain();
    } else {
        quox.Boot();  // the boot switches to the main scene and its music by itself
    }
    if (options.devScreen) {
        DevScreen::Install(quox.GetWorld());
    }
    desktop.Attach(quox.GetWorld());  // last: the ad overlays draw above everything
    const int status = app.Run(quox.GetWorld());
    // Quitting: a save still waiting for the end of a frame is made before anything goes.
    quox.GetDataManager().FlushPendingSave();
    return status;
}

}  // namespace quox
