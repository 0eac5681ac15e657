#include "app/desktop/MainSceneLaunch.h"

#include <memory>
#include <utility>

#include "core/Game.h"
#include "online/ConfiguredHost.h"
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

namespace {

// Until the desktop host with its ad overlays is there: every video counts as watched, a
// full-screen ad ends at once, the WeChat login answers the configured ids.
class InstantHost final : public ConfiguredHost {
public:
    explicit InstantHost(HostConfig config) : ConfiguredHost(std::move(config)) {}

protected:
    void OnPlayVideoAd(int) override { Answer(EHostAnswer::Video, VideoAnswer()); }
    void OnPlayFullScreen() override { Answer(EHostAnswer::FullScreen, "false"); }
    void OnWLogin() override { Answer(EHostAnswer::WLogin, Config().wLogin); }
};

}  // namespace

int MainSceneLaunch::Run(const SdlAppOptions& options) {
    SdlApp app(options);
    if (!app.Open()) {
        return 1;
    }
    GameOptions game;
    game.host = std::make_unique<InstantHost>(HostConfig::Load().value_or(HostConfig{}));
    game.store = SqliteStore::Open(DefaultStorePath());
    if (!game.store) {
        Log::Error("no save file could be opened; this run is not saved");
    }
    game.http = MakeCurlHttpClient();
    game.audio = std::make_unique<SdlAudio>();
    // The view manager is made with the game: its screens are registered first.
    MainScene::RegisterScreens();
    Game quox(std::move(game));
    MainScene::Install(quox);
    quox.EnterMain();
    quox.GetAudioManager().PlayMain();
    return app.Run(quox.GetWorld());
}

}  // namespace quox
