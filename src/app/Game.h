#pragma once
// The one builder of the game, used by the desktop game, the headless runner and the tests:
// owns the world, the store, the HTTP client, the audio backend and the host; creates the
// persistent service objects and the screen registry; registers the scenes "start" (the
// boot scene) and "main" (the main scene); runs the HTTP poll and the host's answers at the
// start of every frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/StartPage.h"
#include "cashout/RewardScreens.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "ui/GameContext.h"

namespace quox {

class Node;
class World;
class AtlasManager;
class AudioManager;
class DataManager;
class IdAuthentic;
class NetWork;
class RiskControl;
class RobotTask;
class LocalizationManager;
class Mask;
class ResManager;
class SDKManager;
class SceneLoader;
class TipsView;
class UIManager;

// What the game runs on. Only the host is required.
struct GameOptions {
    std::unique_ptr<IHost> host;
    // The save place; none: a store in memory.
    std::unique_ptr<IKeyValueStore> store;
    // None: the libcurl client.
    std::unique_ptr<IHttpClient> http;
    // None: silent audio.
    std::unique_ptr<IAudio> audio;
    // The device's unique identifier for a new player's id; none: a new GUID.
    std::function<std::string()> deviceId;
    // Builds the scene "main" each time it loads; none: the whole scene (MainScene). Tests
    // that look at one part of it build that part alone.
    std::function<void(Node& root)> mainScene;
};

class Game {
public:
    // Builds the world with its persistent services (SceneLoader, DataManager, SDKManager,
    // NetWork, WeChatUtil, HeadIcon, IdAuthentic, RiskControl, ResManager, AtlasManager,
    // LocalizationManager, AudioManager, UIManager with every registered screen, TipsView, Mask)
    // and the two scenes, the boot scene and the main scene. No scene is loaded yet.
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Adds a step that builds part of a scene ("start" or "main") each time it loads, after
    // the steps added before. Later parts of the game hook their scene objects in here.
    void AddSceneBuilder(const std::string& scene, std::function<void(Node& root)> build);

    // Settles the audit flag as the boot start does (CheckAuditTime when the host asks for
    // it) and loads every table for it, downloaded updates first.
    void LoadTables();
    // Loads (or creates) the player and public records.
    void LoadPlayer();
    // Opens the boot scene "start".
    void Boot();
    // Opens the game scene directly: settles the audit flag, loads the tables and the
    // player, then loads "main".
    void EnterMain();

    // One frame of dt seconds.
    void Step(float dt);

    World& GetWorld() { return *_world; }
    IHost& Host() { return *_host; }
    IKeyValueStore& Store() { return *_store; }
    IHttpClient& Http() { return *_http; }
    IAudio& Audio() { return *_audio; }

    // The persistent services (alive as long as the game).
    SceneLoader& GetSceneLoader() { return *_sceneLoader; }
    DataManager& GetDataManager() { return *_dataManager; }
    SDKManager& GetSDKManager() { return *_sdkManager; }
    NetWork& GetNetWork() { return *_netWork; }
    IdAuthentic& GetIdAuthentic() { return *_idAuthentic; }
    RiskControl& GetRiskControl() { return *_riskControl; }
    UIManager& GetUIManager() { return *_uiManager; }
    AudioManager& GetAudioManager() { return *_audioManager; }
    LocalizationManager& GetLocalizationManager() { return *_localizationManager; }
    TipsView& GetTipsView() { return *_tipsView; }
    Mask& GetMask() { return *_mask; }
    // The services handed to the subsystems (filled when the services are made).
    GameContext& Context() { return _context; }

private:
    void CreateServices(std::function<std::string()> deviceId);
    void BuildScene(const std::string& scene, Node& root);
    // What the boot screen drives: the builder's own services.
    StartPage::Services BootServices();

    // Declared before the world: the services borrow them, so they go after it.
    std::unique_ptr<IKeyValueStore> _store;
    std::unique_ptr<IHttpClient> _http;
    std::unique_ptr<IAudio> _audio;
    std::unique_ptr<IHost> _host;
    std::unique_ptr<World> _world;

    struct SceneBuilders {
        std::string scene;
        std::vector<std::function<void(Node&)>> steps;
    };
    std::vector<SceneBuilders> _builders;

    SceneLoader* _sceneLoader = nullptr;
    DataManager* _dataManager = nullptr;
    SDKManager* _sdkManager = nullptr;
    NetWork* _netWork = nullptr;
    IdAuthentic* _idAuthentic = nullptr;
    RiskControl* _riskControl = nullptr;
    RobotTask* _robotTask = nullptr;
    ResManager* _resManager = nullptr;
    AtlasManager* _atlasManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    AudioManager* _audioManager = nullptr;
    UIManager* _uiManager = nullptr;
    TipsView* _tipsView = nullptr;
    Mask* _mask = nullptr;
    GameContext _context;
    RewardScreens _rewardScreens{_context};
    // The screens registered on _context, unregistered when the game goes.
};

}  // namespace quox
