// The composition root: the persistent services, the two scenes with their builders, the
// frame hooks and entering the game scene.

#include <gtest/gtest.h>

#include "OnlineTestSupport.h"
#include "core/SceneLoader.h"
#include "ui/AtlasManager.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationManager.h"
#include "ui/Mask.h"
#include "ui/ResManager.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox::online_test {

namespace {

using GameTest = GameFixture;

TEST_F(GameTest, ServicesAreRegisteredPersistentAndTheScreensExist) {
    // Each service can be reached in two ways, by its static Instance() and through the game, and
    // both must give the same object.
    EXPECT_EQ(SceneLoader::Instance(), &game->GetSceneLoader());
    EXPECT_EQ(DataManager::Instance(), &game->GetDataManager());
    EXPECT_EQ(SDKManager::Instance(), &game->GetSDKManager());
    EXPECT_EQ(UIManager::Instance(), &game->GetUIManager());
    EXPECT_EQ(AudioManager::Instance(), &game->GetAudioManager());
    EXPECT_EQ(LocalizationManager::Instance(), &game->GetLocalizationManager());
    EXPECT_EQ(TipsView::Instance(), &game->GetTipsView());
    EXPECT_EQ(Mask::Instance(), &game->GetMask());
    EXPECT_NE(ResManager::Instance(), nullptr);
    EXPECT_NE(AtlasManager::Instance(), nullptr);
    // Nodes under the persistent root are kept when the scene is switched.
    EXPECT_EQ(game->GetSDKManager().Parent(), &game->GetWorld().PersistentRoot());
    EXPECT_TRUE(game->GetUIManager().Inited());
    EXPECT_NE(game->GetUIManager().FindUI("ui_tipsView"), nullptr);
    // The host's answers enter the game through the SDK manager.
    EXPECT_EQ(host->Listener(), static_cast<IHostListener*>(&game->GetSDKManager()));
    // The toast and the mask are drawn above the screens.
    EXPECT_GT(game->GetMask().SiblingIndex(), game->GetUIManager().SiblingIndex());
    EXPECT_GT(game->GetTipsView().SiblingIndex(), game->GetUIManager().SiblingIndex());
}

TEST_F(GameTest, EnterMainLoadsTablesAndPlayerAndOpensTheGameSceneWithItsBuilders) {
    std::vector<std::string> built;
    // A builder gets the root of the new scene and fills it. Several builders for one scene run in
    // the order they were added, as the list of names shows.
    game->AddSceneBuilder("main", [&built](Node& root) {
        built.push_back(root.Name());
        root.Add<Node>("Board");
    });
    game->AddSceneBuilder("main", [&built](Node&) { built.push_back("second"); });
    // There is no player record until the main scene is entered.
    EXPECT_EQ(game->GetDataManager().PlayerData(), nullptr);

    EnterMain();
    EXPECT_EQ(game->GetWorld().SceneName(), "main");
    EXPECT_EQ(built, (std::vector<std::string>{"main", "second"}));
    EXPECT_NE(game->GetWorld().Find("Board"), nullptr);
    ASSERT_NE(game->GetDataManager().PlayerData(), nullptr);
    // Entering also writes the new player to the store.
    EXPECT_TRUE(store->HasKey(DataManager::PlayerKey));
    EXPECT_NE(TableManager::Find("ConfigTbl"), nullptr);
    // The services survive the switch.
    EXPECT_EQ(SDKManager::Instance(), &game->GetSDKManager());
}

TEST_F(GameTest, EveryFrameDeliversTheHostAnswersFirst) {
    // Only the difference counts, whatever number of frames the fixture has stepped before: two
    // frames, two deliveries.
    const int before = host->deliveries;
    Frame();
    Frame();
    EXPECT_EQ(host->deliveries, before + 2);
}

TEST_F(GameTest, BootOpensTheBootScene) {
    std::vector<std::string> built;
    game->AddSceneBuilder("start", [&built](Node& root) { built.push_back(root.Name()); });
    game->Boot();
    Frame();
    // Boot() leads to the "start" scene, and builders are chosen by that name.
    EXPECT_EQ(game->GetWorld().SceneName(), "start");
    EXPECT_EQ(built, std::vector<std::string>{"start"});
}

TEST_F(GameTest, TheContextsBridgeIsTheSdkManagerUntilTheGameGoes) {
    ASSERT_EQ(game->Context().bridge, static_cast<IUiHostBridge*>(&game->GetSDKManager()));
    EXPECT_EQ(&game->Context().Bridge(), game->Context().bridge);
    game.reset();
    // The host went with the game, so the fixture's pointer to it is cleared.
    host = nullptr;
    // Instance() must return null once the game is gone, not a pointer to the destroyed manager.
    EXPECT_EQ(SDKManager::Instance(), nullptr);
}

}  // namespace

}  // namespace quox::online_test
