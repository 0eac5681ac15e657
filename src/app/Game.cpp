/*
 * Puts the game together: it takes the store, HTTP client, audio and host from the options, makes
 * every service on the world's persistent root, and wires them with closures that read Game's
 * pointers when they are called. A scene is a list of build steps, which the world runs through
 * BuildScene. The services borrow what Game owns, so the world has to go first on the way down.
 * Boot() shows the start scene, EnterMain() loads the tables, then the player, then the main
 * scene, and Step() drives each frame.
 */
#include "app/Game.h"

#include <utility>

#include "app/GameScreens.h"
#include "app/MainScene.h"
#include "boot/BootScene.h"
#include "core/SceneLoader.h"
#include "features/task/BonusRobotTask.h"
#include "features/task/RobotTask.h"
#include "online/HeadIcon.h"
#include "online/IdAuthentic.h"
#include "online/NetWork.h"
#include "online/RiskControl.h"
#include "online/SDKManager.h"
#include "online/WeChatUtil.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationManager.h"
#include "ui/Mask.h"
#include "ui/ResManager.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox {

// A missing store, HTTP client or audio gets a default. The host has none and must be given, since
// CreateServices dereferences it.
Game::Game(GameOptions options)
    : _store(std::move(options.store)),
      _http(std::move(options.http)),
      _audio(std::move(options.audio)),
      _host(std::move(options.host)),
      _world(std::make_unique<World>()) {
    if (!_store) {
        _store = std::make_unique<MemoryStore>();
    }
    if (!_http) {
        _http = MakeCurlHttpClient();
    }
    if (!_audio) {
        _audio = std::make_unique<SilentAudio>();
    }
    TableManager::SetStore(_store.get());

    // The frame's first steps: finished HTTP exchanges, then the host's answers.
    IHttpClient* http = _http.get();
    IHost* host = _host.get();
    // The hooks hold bare pointers to objects Game owns; they stay valid because the destructor
    // drops the world before those members.
    _world->AddPreFrameHook([http] { http->Poll(); });
    _world->AddPreFrameHook([host] { host->DeliverCallbacks(); });

    // Gives each scene an empty step list first, as AddSceneBuilder only adds to lists that exist.
    // The name is captured by value because the loop's reference ends with the loop.
    for (const std::string& scene : {SceneLoader::START, SceneLoader::MAIN}) {
        _builders.push_back({scene, {}});
        _world->RegisterScene(scene, [this, scene](Node& root) { BuildScene(scene, root); });
    }
    CreateServices(std::move(options.deviceId));
    // BootServices() is called when the scene is built, not here, so each load gets the current
    // pointers.
    AddSceneBuilder(SceneLoader::START,
                    [this](Node& root) { BootScene::Build(root, BootServices()); });
    // A main scene from the options replaces the standard one; the two are not combined.
    if (options.mainScene) {
        AddSceneBuilder(SceneLoader::MAIN, std::move(options.mainScene));
    } else {
        AddSceneBuilder(SceneLoader::MAIN,
                        [this](Node& root) { MainScene::Build(root, _context, _audio.get()); });
    }
}

Game::~Game() {
    // The services borrow the store, the host and the audio: they go first.
    _world.reset();
    // TableManager keeps a plain pointer to the store, which is destroyed with the members right
    // after this.
    TableManager::SetStore(nullptr);
}

// The order of creation matters: a service passed by reference or pointer must already exist,
// while one made later is reached through a closure that looks it up at the call.
void Game::CreateServices(std::function<std::string()> deviceId) {
    Node& services = _world->PersistentRoot();

    _sceneLoader = &services.Add<SceneLoader>();

    // The hooks run after the builder has made every service (the data manager comes
    // first, the view manager later).
    SaveHooks hooks;
    hooks.host = _host.get();
    // Until the SDK manager exists the answer is "not in audit"; likewise no screen counts as
    // visible before the view manager is made.
    hooks.inAudit = [this] { return _sdkManager != nullptr && _sdkManager->InAudit(); };
    hooks.screenVisible = [this] {
        return _uiManager != nullptr && _uiManager->CurrentUI() != nullptr;
    };
    hooks.showMoney = [this](const MoneyPopup& popup) { _rewardScreens.ShowMoney(popup); };
    hooks.deviceUniqueIdentifier = std::move(deviceId);
    // This hook and the next have no null check, so they must not be called before RobotTask and
    // NetWork have been made below.
    hooks.robotTaskInit = [this] { _robotTask->Init(); };
    hooks.requestSyncAdCount = [this](std::function<void(const std::string& reply)> onReply) {
        _netWork->RequestSyncAdCount(std::move(onReply));
    };
    _dataManager = &services.Add<DataManager>(_store.get(), std::move(hooks));

    _sdkManager = &services.Add<SDKManager>(*_host, _store.get(), _dataManager);
    auto& joiners = services.Add<BonusRobotTask>(*_dataManager);
    _robotTask = &services.Add<RobotTask>(*_dataManager, *_sdkManager, joiners);
    // The texts and the toast come later; the online services ask for them at each call.
    NetWorkHooks netHooks;
    netHooks.inAudit = [this] { return _sdkManager->InAudit(); };
    netHooks.gameId = [this] { return _sdkManager->GetGameId(); };
    netHooks.playerData = [this] { return _dataManager->PlayerData(); };
    // Before the texts are loaded as a service, the key itself is returned.
    netHooks.getString = [this](std::string_view key) {
        return _localizationManager != nullptr ? _localizationManager->GetString(key)
                                               : std::string(key);
    };
    _netWork = &services.Add<NetWork>(*_http, std::move(netHooks));
    // NetWork asks the SDK manager for the audit state and game id, and the SDK manager reports
    // videos through NetWork. The second link can only be set once both exist.
    _sdkManager->SetWatchVideoReporter(
        [this](const AddAdCountReq& request) { _netWork->ReportWatchVideo(request); });
    WeChatUtilHooks weChatHooks;
    weChatHooks.playerData = [this] { return _dataManager->PlayerData(); };
    weChatHooks.savePlayer = [this] { _dataManager->SavePlayerData(); };
    weChatHooks.syncAdCount = [this](int adCoin, int adCount) {
        _dataManager->SyncAdCount(adCoin, adCount);
    };
    weChatHooks.netWork = [this] { return _netWork; };
    weChatHooks.wLogin = [this](std::function<void(const std::string&)> answer) {
        _sdkManager->WLogin(std::move(answer));
    };
    // Without a toast view yet, the tip goes to the log, so it is not lost.
    weChatHooks.showTip = [this](std::string_view key) {
        const std::string text = _localizationManager != nullptr
                                     ? _localizationManager->GetString(key)
                                     : std::string(key);
        if (_tipsView != nullptr) {
            _tipsView->Show(text);
            return;
        }
        Log::Info("tip: " + text);
    };
    _context.weChat = &services.Add<WeChatUtil>(std::move(weChatHooks));
    services.Add<HeadIcon>(*_http);
    _resManager = &services.Add<ResManager>();
    _atlasManager = &services.Add<AtlasManager>();
    _localizationManager = &services.Add<LocalizationManager>(_store.get());
    _audioManager = &services.Add<AudioManager>(*_audio, *_store);
    // The scene loader is made first of all, before there is any music player to give it.
    _sceneLoader->SetMusicPlayer(_audioManager);
    _idAuthentic =
        &services.Add<IdAuthentic>(*_http, *_sdkManager, *_dataManager, _localizationManager);
    _riskControl = &services.Add<RiskControl>(*_http, *_sdkManager, *_dataManager, *_idAuthentic,
                                              _localizationManager);

    // The context is filled before the screens are made: they keep it.
    _context.data = _dataManager;
    _context.sdk = _sdkManager;
    _context.bridge = _sdkManager;
    _context.texts = _localizationManager;
    _context.atlas = _atlasManager;
    _context.audio = _audioManager;

    // Screens, then what is drawn above them: the toast and the input mask.
    GameScreens::RegisterAll();
    _uiManager = &services.Add<UIManager>(_context);
    _tipsView = &services.Add<TipsView>(_localizationManager);
    _mask = &services.Add<Mask>();
    // The SDK manager was made long before the toast and the mask, so it receives them here.
    _sdkManager->SetShell(_tipsView, _mask);
    _context.ui = _uiManager;
    _context.tips = _tipsView;
    _context.rewardScreens = &_rewardScreens;
}

StartPage::Services Game::BootServices() {
    StartPage::Services services;
    services.sdk = _sdkManager;
    services.network = _netWork;
    services.idAuthentic = _idAuthentic;
    services.riskControl = _riskControl;
    services.data = _dataManager;
    services.localization = _localizationManager;
    services.audio = _audioManager;
    services.sceneLoader = _sceneLoader;
    services.store = _store.get();
    return services;
}

// Adds a step after those the scene already has. For a scene that was not registered in the
// constructor the step is dropped and an error logged.
void Game::AddSceneBuilder(const std::string& scene, std::function<void(Node& root)> build) {
    for (SceneBuilders& builders : _builders) {
        if (builders.scene == scene) {
            builders.steps.push_back(std::move(build));
            return;
        }
    }
    Log::Error("no scene to build: " + scene);
}

void Game::BuildScene(const std::string& scene, Node& root) {
    for (SceneBuilders& builders : _builders) {
        if (builders.scene != scene) {
            continue;
        }
        // Steps run in the order they were added, all on the same root, so a later step can rely
        // on what an earlier one built.
        for (const auto& step : builders.steps) {
            step(root);
        }
    }
}

void Game::LoadTables() {
    // The audit state is settled first, because the tables are loaded according to it.
    if (_sdkManager->BeCheckAudit()) {
        _sdkManager->CheckAuditTime();
    }
    TableManager::Init(_sdkManager->InAudit());
    _audioManager->LoadHeroVoices();
}

void Game::LoadPlayer() {
    _dataManager->Init();
}

void Game::Boot() {
    _world->LoadScene(SceneLoader::START);
}

// Goes to the main scene without passing through the start scene, so it loads the tables and the
// player itself, in that order, before the scene is built from them.
void Game::EnterMain() {
    LoadTables();
    LoadPlayer();
    _world->LoadScene(SceneLoader::MAIN);
}

void Game::Step(float dt) {
    _world->Step(dt);
}

}  // namespace quox
